// Arguments joined into one command line that the child's C runtime (and CommandLineToArgvW)
// splits back into the same arguments.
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
