// The run as the local system account, which has no mail profiles of its own: no messaging
// subsystem, no provider; instead this program runs, with the same arguments, as the user of
// each session with a logged-on user (active or disconnected), in session order, one run after
// the other, and what each wrote is put together:
// - text: "User: DOMAIN\user (session N)" before each user's output, a blank line between users;
// - CSV: one byte order mark and one header, then each user's rows, their User column that user's;
// - quiet: each user's lines led by "DOMAIN\user: ";
// - standard error: each user's lines, led by the user's "User: " line where several users ran;
// - -e: the worst of the users' statuses: 2 over 1 over 0 over 3.
// No user logged on, and a user's run that cannot be started, are outcomes of the run's own.
#pragma once

#include <optional>

#include "app/parse_arguments.h"
#include "common/stream_printer.h"

// Where this process runs as the local system account and `command` describes a run: the users'
// runs, merged on `out` and `err` as the run's output form asks, and the exit status. None where it runs as
// any other account or the command describes no run (-v, -?, an argument list that is refused): nothing is
// done.
std::optional<int> RunForLoggedOnUsers(const CommandLine& command, int argumentCount, char* argumentVector[],
                                       StreamPrinter& out, StreamPrinter& err);
