// What one run of the tool is asked to do, as read from the command line.
#pragma once

#include <string>
#include <variant>

#include "profile/operation.h"

// Which profiles the run covers.
struct DefaultProfile {};  // no -p, no -a
struct NamedProfile {      // -p
  std::string name;        // the argument, a copy
};
struct EveryProfile {};  // -a
using ProfileChoice = std::variant<DefaultProfile, NamedProfile, EveryProfile>;

// What standard output shows of the run's report.
enum class OutputForm {
  kText,   // the text report
  kCsv,    // -c: the CSV table
  kQuiet,  // -q: one line per profile
};

struct RunOptions {
  ProfileChoice profiles;
  OperationRequest request;
  bool outcomeStatus = false;  // -e
  OutputForm output = OutputForm::kText;
};
