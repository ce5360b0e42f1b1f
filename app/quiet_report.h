// The run's report as one line per examined profile (-q), short enough for a management engine
// that keeps only the first part of standard output: the profile's name, then each outcome word
// of the CSV that occurred in the profile's rows with its count, in the order in which each first
// occurred ("Work: 1 backed-up, 2 deleted"); "Work: nothing" for a profile without a row. An
// outcome of the run prints its word alone. A profile's line is printed once the next profile
// starts, or the run is over (Finish).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/stream_printer.h"
#include "report/run_event.h"

class QuietReport final : public RunReport {
 public:
  explicit QuietReport(StreamPrinter& out) : out_(out) {}
  void Report(const RunEvent& event) override;
  // Prints the line of the profile in progress, if any.
  void Finish();

 private:
  StreamPrinter& out_;
  std::optional<std::string> profile_;                   // the profile in progress
  std::vector<std::pair<const char*, unsigned>> words_;  // its words, first occurrence first
};
