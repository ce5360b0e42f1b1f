// Runs a Windows program from a test and captures what it writes: the child of a test is a
// real process whose narrow command line arrives byte for byte as the tool's users would type
// it (CommandLine of testing/command_line.h quotes its arguments).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/command_line.h"
#include "tests/support/text_mode_bytes.h"

struct ProcessResult {
  bool started = false;
  DWORD exitCode = 0;
  std::string output;  // standard output, bytes as written (text mode gives "\r\n")
  std::string errors;  // standard error
};

// Environment variables set for the child on top of this process's own; an empty value
// removes the variable.
using EnvironmentOverrides = std::vector<std::pair<std::string, std::string>>;

// Runs commandLine (narrow, ANSI code page) and waits for it to end.
ProcessResult RunProcess(const std::string& commandLine, const EnvironmentOverrides& environment = {},
                         const std::string& workingDirectory = "");

// The folder of the running test program (build/x86/tests) and the build folder above it, where
// korvane.exe and the provider DLLs are.
std::string TestProgramDirectory();
std::string BuildDirectory();
