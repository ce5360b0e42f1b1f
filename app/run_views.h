// The views of a run's report, made once the run is known: the diagnostics on standard error, the
// tally the exit status is read from, what remembers the profile in progress, and standard
// output's one form of the report.
#pragma once

#include <string>

#include "app/csv_report.h"
#include "app/diagnostic_report.h"
#include "app/outcome_tally.h"
#include "app/profile_in_progress.h"
#include "app/quiet_report.h"
#include "app/report_views.h"
#include "app/run_options.h"
#include "app/text_report.h"
#include "common/stream_printer.h"

struct RunViews {
  // The tally and the profile in progress are the caller's, so that they outlive the views.
  RunViews(StreamPrinter& out, StreamPrinter& err, OutputForm form, std::string otherBuildNote,
           OutcomeTally& tally, ProfileInProgress& current);
  // The run is over: the views that print at the end print now.
  void Finish() { quiet.Finish(); }

  DiagnosticReport diagnostics;
  TextReport text;
  CsvReport csv;
  QuietReport quiet;
  ReportViews report;

 private:
  RunReport* Shown(OutputForm form);
};
