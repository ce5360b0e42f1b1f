// A program and its arguments as one command line, and back: what a test or a benchmark starts
// arrives in the child (its C runtime, CommandLineToArgvW) as the same arguments. The quoting
// itself is the tool's own (common/command_line_quoting.h).
#pragma once

#include <string>
#include <vector>

#include "common/command_line_quoting.h"

std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments);

// A command line split as the platform splits it (CommandLineToArgvW); empty when it cannot.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);
