// The process exit status: 0 on every path, unless "-e" asked for it to tell the outcome.
#pragma once

#include "app/run_options.h"
#include "app/outcome_tally.h"

// With "-e": 2 when something failed or the state is unknown (no default profile among profiles,
// an account of a restore that lacks the property and is in no backup), else 3 when there was
// nothing to examine (no profile, no mail client), else 1 when a locate run found the property,
// else 0. A what-if (-n): the same, with 1 when the real run would change something. Without
// "-e": 0.
int ExitStatus(const RunOptions& options, const RunOutcome& outcome);
