// Reads the command line: a run and its options, the usage text (asked for, or after a mistake,
// which is named), or the version line.
#pragma once

#include <string>

#include "app/run_options.h"

enum class CommandKind { kRun, kUsage, kHelp, kVersion };

struct CommandLine {
  CommandKind kind = CommandKind::kUsage;
  RunOptions options;       // filled for kRun
  std::string mistake;      // kUsage: the standard error line's text after "korvane: ", no line end
  bool tableAsked = false;  // kUsage: -c stands as a switch (not as the argument of -p or -k)
};

// Element 0 of the vector, the program path, is skipped. A switch is a lead character ("-", "/"
// or "\") and one letter or "?", in any case; the argument after -p or -k belongs to it, whatever
// it holds; empty arguments are ignored.
// - kVersion: -v stands anywhere, whatever else the list holds.
// - kHelp: -? stands anywhere (not -v), also beside mistakes: it was asked for.
// - kUsage: the list describes no run; the mistake is the first one met, arguments in order
//   before their combinations.
// - kRun: the options.
CommandLine ParseArguments(int argumentCount, char* argumentVector[]);
