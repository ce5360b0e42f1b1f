// The run's report as a CSV table for fleet inventories: a header row, then one row per
// outcome, each written as its event comes. Fields are the bytes that the text report prints
// for the same thing; rows end with CR LF and are written as they are, with no line-end
// translation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/run_report.h"

// One field as the table holds it: in double quotes, with each quote doubled, when it holds a
// comma, a quote, a CR or a LF, or starts or ends with a blank or a tab; else as it is.
std::string CsvField(std::string_view text);

class CsvReport final : public RunReport {
 public:
  // write receives the table's bytes, row by row.
  explicit CsvReport(std::function<void(std::string_view)> write) : write_(std::move(write)) {}
  void Report(const RunEvent& event) override;

 private:
  struct Row {
    const char* outcome;
    bool account = false;  // an account row: the account and the run's tag
    std::string tag = {};
    std::string value = {};
    std::string code = {};
    const char* backup = nullptr;
  };
  void Write(const Row& row);

  std::function<void(std::string_view)> write_;
  std::string profile_;
  std::string account_;
  std::string tag_;
};
