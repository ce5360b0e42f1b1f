// korvane: locates, and on request deletes or restores from the profile's backups, one property
// in the Exchange Global Profile section of every Exchange account of a messaging profile (or of
// every profile), or lists every property of those sections; with -k it keeps the newest backups
// of each profile and deletes the older ones. Every outcome goes to the run's
// report, which standard output shows as text or as CSV; the exit status is 0 on every path
// unless -e asks for it to tell the outcome. What failed, and the tag that was no tag, are said on
// standard error beside either view; -v shows the version alone.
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
#include "app/text_report.h"
#include "common/console_output.h"

int main(int argc, char* argv[]) {
  if (NamesVersionSwitch(argc, argv)) {
    PrintVersion();
    return 0;
  }
  RunOptions options;
  if (!ParseArguments(argc, argv, &options)) {
    PrintUsage();
    return UsageExitStatus(argc, argv);
  }
  const HandOver handOver = HandOverToOtherBuild(argc, argv);
  if (handOver.exitStatus) return *handOver.exitStatus;

  DiagnoseTag(options);

  OutcomeTally tally;
  DiagnosticReport diagnostics(handOver.otherBuildNote);
  TextReport text;
  CsvReport csv([](std::string_view bytes) { WriteOutput(bytes.data(), bytes.size()); });
  if (options.csvOutput) UseBinaryOutput();
  ReportViews report{&tally, options.csvOutput ? static_cast<RunReport*>(&csv) : &text, &diagnostics};
  RunTool(report, options);
  return ExitStatus(options, tally.Outcome());
}
