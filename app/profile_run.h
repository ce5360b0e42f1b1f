// What one run does, from the banner on, and with each profile it covers.
#pragma once

#include "app/run_options.h"
#include "report/run_event.h"

// The whole run: makes sure a mail client is installed (unless the provider is of the other
// bitness, which this build cannot bind), starts the messaging subsystem, chooses the profile (or
// every profile), runs the operation on each and stops the subsystem, reporting every step and
// outcome.
void RunTool(RunReport& report, const RunOptions& options, bool providerOfOtherBitness = false);
