// The diagnostics: for the person at the console, one line on standard error for each event that
// the text report passes over in silence or shows only as a code, so that standard output stays
// as the scripts that read it expect. Always on, beside the text or the CSV.
#pragma once

#include <string>
#include <utility>

#include "app/run_options.h"
#include "common/run_report.h"

class DiagnosticReport final : public RunReport {
 public:
  // `otherBuildNote`: where the run was not handed over to the other build, why (added to the
  // failed start's line); else empty.
  explicit DiagnosticReport(std::string otherBuildNote = {}) : otherBuildNote_(std::move(otherBuildNote)) {}
  void Report(const RunEvent& event) override;

 private:
  // "; " and the note, or nothing.
  std::string OtherBuildNote() const;

  // Of the profile and the account that the events are about (an event's own are borrowed).
  std::string profile_;
  bool accountNamed_ = false;
  std::string account_;
  std::string otherBuildNote_;
};

// The tag's line, where the positional argument was no hexadecimal tag within 32 bits: said
// before anything else is done.
void DiagnoseTag(const RunOptions& options);

// One diagnostic line: "korvane: <what>\n", with " (<name> 0x%08X)" before the line end where a
// code goes with it (a code other than S_OK); <name> is the code's symbolic name, else "code".
std::string DiagnosticLine(const std::string& what, HRESULT code);
