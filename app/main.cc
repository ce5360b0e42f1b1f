// korvane: locates, and on request deletes or restores from the profile's backups, one property
// in the Exchange Global Profile section of every Exchange account of a messaging profile (or of
// every profile), or lists every property of those sections; with -k it keeps the newest backups
// of each profile and deletes the older ones. Every outcome goes to the run's report, which
// standard output shows as text, as CSV or as one line per profile; the exit status is 0 on every
// path unless -e asks for it to tell the outcome. What failed is said on standard error beside
// each view. An argument list that describes no run gets the synopsis (with -c, a table of its
// one usage-error row), its mistake on standard error and the status 2; -v shows the version
// alone. Where the mail client is of the other bitness, the run is the other build's; as the
// system account, the run is each logged-on user's.
#include <new>
#include <optional>

#include "app/bitness_hand_over.h"
#include "app/diagnostic_report.h"
#include "app/exit_status.h"
#include "app/parse_arguments.h"
#include "app/print_usage.h"
#include "app/print_version.h"
#include "app/profile_in_progress.h"
#include "app/profile_run.h"
#include "app/run_options.h"
#include "app/run_views.h"
#include "app/system_account_run.h"
#include "common/stream_printer.h"

namespace {

// An argument list that describes no run: its mistake as the one outcome, in the table where -c
// stands as a switch, else after the synopsis.
int RefuseArguments(StreamPrinter& out, StreamPrinter& err, const CommandLine& command, OutcomeTally& tally,
                    ProfileInProgress& current) {
  RunViews views(out, err, command.tableAsked ? OutputForm::kCsv : OutputForm::kText, {}, tally, current);
  if (command.tableAsked) views.report.Report(events::Banner{});
  views.report.Report(events::UsageError{.text = command.mistake});
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  StreamPrinter out(StandardOutput());
  StreamPrinter err(StandardError());
  // Made as the run gets under way; out of memory anywhere is reported to what exists by then.
  OutcomeTally tally;
  ProfileInProgress current;
  std::optional<CommandLine> command;
  std::optional<RunViews> views;
  try {
    command.emplace(ParseArguments(argc, argv));
    if (command->kind == CommandKind::kVersion) {
      PrintVersion(out);
      return 0;
    }
    if (command->kind == CommandKind::kHelp) {
      PrintUsage(out);
      return 0;
    }
    if (command->kind == CommandKind::kUsage) return RefuseArguments(out, err, *command, tally, current);
    if (const auto status = RunForLoggedOnUsers(*command, argc, argv, out, err)) return *status;
    HandOver handOver = HandOverToOtherBuild(argc, argv);
    if (handOver.exitStatus) return *handOver.exitStatus;
    views.emplace(out, err, command->options.output, std::move(handOver.otherBuildNote), tally, current);
    RunTool(views->report, command->options, handOver.providerOfOtherBitness);
    views->Finish();
  } catch (const std::bad_alloc&) {
    // Out of memory: the run stops where it is, its objects given back on the way out.
    const events::OutOfMemory stopped{.profile = current.Name(), .code = E_OUTOFMEMORY};
    if (views) {
      views->report.Report(stopped);
      views->Finish();
    } else {
      tally.Report(stopped);
      DiagnosticReport(err).Report(stopped);
    }
    // Before the run was read, nothing says whether -e was asked for: a failure.
    if (!command || command->kind != CommandKind::kRun) return 2;
  }
  return ExitStatus(command->options, tally.Outcome());
}
