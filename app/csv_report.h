// The run's report as a CSV table for fleet inventories: UTF-8 with a byte order mark, a header
// row, then one row per outcome, each written as its event comes, and each carrying the run's
// computer, user, start time and version, so that the tables of a fleet stack into one. Which
// outcomes have a row, their words and their scope come from the table of event kinds; the
// fields say what the text report says of the same thing. Rows end with CR LF and are written as
// they are, with no line-end translation.
#pragma once

#include <string>
#include <string_view>

#include "app/run_identity.h"
#include "common/stream_printer.h"
#include "report/run_event.h"

// One field as the table holds it: in double quotes, with each quote doubled, when it holds a
// comma, a quote, a CR or a LF, or starts or ends with a blank or a tab; else as it is.
std::string CsvField(std::string_view text);

class CsvReport final : public RunReport {
 public:
  CsvReport(StreamPrinter& out, const RunIdentity& identity);
  void Report(const RunEvent& event) override;

 private:
  template <class E>
  void On(const E& event);

  StreamPrinter& out_;
  // ",<computer>", ",<user>" and ",<time>,<version>": the end of every row, where a row that
  // names a user of its own has that user's.
  std::string computer_;
  std::string user_;
  std::string timeAndVersion_;
};
