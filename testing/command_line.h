// A program and its arguments as one command line, and back: what a test or a benchmark starts
// arrives in the child (its C runtime, CommandLineToArgvW) as the same arguments.
#pragma once

#include <string>
#include <vector>

// One argument, quoted only when it must be: when empty, or holding a blank or a quote. Inside
// the quotes a quote is escaped and the backslashes before it (or before the closing quote) are
// doubled; other backslashes stand as they are.
std::string QuoteArgument(const std::string& argument);
std::wstring QuoteArgument(const std::wstring& argument);

// The arguments, each quoted, joined by spaces; the first is the program.
std::string JoinCommandLine(const std::vector<std::string>& arguments);
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);
std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments);

// A command line split as the platform splits it (CommandLineToArgvW); empty when it cannot.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);
