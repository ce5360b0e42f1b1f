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

#include "app/bitness_hand_over.h"
#include "app/csv_report.h"
#include "app/diagnostic_report.h"
#include "app/exit_status.h"
#include "app/outcome_tally.h"
#include "app/parse_arguments.h"
#include "app/print_usage.h"
#include "app/print_version.h"
#include "app/profile_run.h"
#include "app/report_views.h"
#include "app/run_options.h"
#include "app/system_account_run.h"
#include "app/text_report.h"
#include "common/stream_printer.h"

int main(int argc, char* argv[]) {
  StreamPrinter out(StandardOutput());
  StreamPrinter err(StandardError());
  const CommandLine command = ParseArguments(argc, argv);
  if (command.kind == CommandKind::kVersion) {
    PrintVersion(out);
    return 0;
  }
  if (command.kind != CommandKind::kRun) {
    PrintUsage(out);
    if (!command.mistake.empty()) err.Print(DiagnosticLine(command.mistake, S_OK));
    return command.usageStatus;
  }
  const RunOptions& options = command.options;
  const MergeMode merge = options.csvOutput ? MergeMode::kCsv : MergeMode::kText;
  if (const auto status = RunForLoggedOnUsers(command, argc, argv, merge, out, err)) return *status;
  const HandOver handOver = HandOverToOtherBuild(argc, argv);
  if (handOver.exitStatus) return *handOver.exitStatus;

  OutcomeTally tally;
  DiagnosticReport diagnostics(err, handOver.otherBuildNote);
  TextReport text(out);
  CsvReport csv(out, options.csvOutput ? ReadRunIdentity() : RunIdentity{});
  if (options.csvOutput) out.UseBinary();
  ReportViews report{&tally, options.csvOutput ? static_cast<RunReport*>(&csv) : &text, &diagnostics};
  try {
    RunTool(report, options);
  } catch (const std::bad_alloc&) {
    // Out of memory: the run stops where it is, its objects given back on the way out.
    report.Report(events::OutOfMemory{.code = E_OUTOFMEMORY});
  }
  return ExitStatus(options, tally.Outcome());
}
