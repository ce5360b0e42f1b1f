// korvane: locates, and on request deletes or restores from the profile's backups, one property
// in the Exchange Global Profile section of every Exchange account of a messaging profile (or of
// every profile), or lists every property of those sections; with -k it keeps the newest backups
// of each profile and deletes the older ones. Every outcome goes to the run's report, which
// standard output shows as text or as CSV; the exit status is 0 on every path unless -e asks for
// it to tell the outcome. What failed is said on standard error beside either view; an argument
// list that describes no run gets the usage text and its mistake on standard error; -v shows the
// version alone. Where the mail client is of the other bitness, the run is the other build's; as
// the system account, the run is each logged-on user's.
#include <new>
#include <optional>

#include "app/bitness_hand_over.h"
#include "app/csv_report.h"
#include "app/diagnostic_report.h"
#include "app/exit_status.h"
#include "app/outcome_tally.h"
#include "app/parse_arguments.h"
#include "app/print_usage.h"
#include "app/print_version.h"
#include "app/profile_in_progress.h"
#include "app/profile_run.h"
#include "app/report_views.h"
#include "app/run_options.h"
#include "app/system_account_run.h"
#include "app/text_report.h"
#include "common/stream_printer.h"

namespace {

// The views of a run's report, made once the run is known.
struct RunViews {
  RunViews(StreamPrinter& out, StreamPrinter& err, const RunOptions& options, std::string otherBuildNote,
           OutcomeTally& tally, ProfileInProgress& current)
      : diagnostics(err, std::move(otherBuildNote)),
        text(out),
        csv(out, options.csvOutput ? ReadRunIdentity() : RunIdentity{}),
        report{&current, &tally, options.csvOutput ? static_cast<RunReport*>(&csv) : &text, &diagnostics} {
    if (options.csvOutput) out.UseBinary();
  }
  DiagnosticReport diagnostics;
  TextReport text;
  CsvReport csv;
  ReportViews report;
};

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
    if (command->kind != CommandKind::kRun) {
      PrintUsage(out);
      if (!command->mistake.empty()) err.Print(DiagnosticLine(command->mistake, S_OK));
      return command->usageStatus;
    }
    const MergeMode merge = command->options.csvOutput ? MergeMode::kCsv : MergeMode::kText;
    if (const auto status = RunForLoggedOnUsers(*command, argc, argv, merge, out, err)) return *status;
    HandOver handOver = HandOverToOtherBuild(argc, argv);
    if (handOver.exitStatus) return *handOver.exitStatus;
    views.emplace(out, err, command->options, std::move(handOver.otherBuildNote), tally, current);
    RunTool(views->report, command->options);
  } catch (const std::bad_alloc&) {
    // Out of memory: the run stops where it is, its objects given back on the way out.
    const events::OutOfMemory stopped{.profile = current.Name(), .code = E_OUTOFMEMORY};
    if (views) {
      views->report.Report(stopped);
    } else {
      tally.Report(stopped);
      DiagnosticReport(err).Report(stopped);
    }
    // Before the run was read, nothing says whether -e was asked for: a failure.
    if (!command || command->kind != CommandKind::kRun) return 2;
  }
  return ExitStatus(command->options, tally.Outcome());
}
