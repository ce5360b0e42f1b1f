// The process exit status: 0 on every path, unless "-e" asked for it to tell the outcome.
#pragma once

#include "app/run_options.h"
#include "app/outcome_tally.h"

// With "-e": 2 when something failed (also a restore run in which no examined profile has a
// backup), else 3 when there was no profile to examine, else 1 when a locate run found the
// property, else 0. A what-if (-n): 2 when something failed, else 3 without a profile, else 1 when
// the real run would change something, else 0. Without "-e": 0.
int ExitStatus(const RunOptions& options, const RunOutcome& outcome);
