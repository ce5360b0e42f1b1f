// The diagnostics: for the person at the console, one line on standard error for each event that
// the text report passes over in silence or shows only as a code, so that standard output stays
// as the scripts that read it expect. Always on, beside the text or the CSV. Which kinds speak
// comes from the table of event kinds.
#pragma once

#include <string>

#include "common/stream_printer.h"
#include "report/run_event.h"

class DiagnosticReport final : public RunReport {
 public:
  // otherBuildNote: where the run was not handed over to the other build, why; the failed
  // start's line adds it.
  explicit DiagnosticReport(StreamPrinter& err, std::string otherBuildNote = {})
      : err_(err), otherBuildNote_(std::move(otherBuildNote)) {}
  void Report(const RunEvent& event) override;

 private:
  // The kinds that speak have one each; a kind that speaks without one does not compile.
  template <class E>
  requires(!InfoOf<E>().speaks) void On(const E&) {}
  void On(const events::ClientRunning&);
  void On(const events::ClientRunningForced&);
  void On(const events::DeleteWithoutBackup&);
  void On(const events::DeleteWithheld&);
  void On(const events::MapiFailed&);
  void On(const events::NoProfile&);
  void On(const events::NoProfileTableUnread&);
  void On(const events::ProfileAdminUnavailable&);
  void On(const events::ProfileUnopened&);
  void On(const events::ServiceTableUnread&);
  void On(const events::OutOfMemory&);
  void On(const events::NoBackupTableUnread&);
  void On(const events::Unopened&);
  void On(const events::NoProfileNamed&);
  void On(const events::UsageError&);
  void On(const events::NoDefaultProfile&);
  void On(const events::NoMailClient&);
  void On(const events::InNoBackupOfNone&);
  void On(const events::HousekeepingAdminUnavailable&);
  void On(const events::NoUserLoggedOn&);
  void On(const events::SessionsUnread&);
  void On(const events::UserTokenUnavailable&);
  void On(const events::UserEnvironmentUnavailable&);
  void On(const events::UserRunUnstarted&);

  void Say(const std::string& what, HRESULT code = S_OK);

  StreamPrinter& err_;
  std::string otherBuildNote_;
};

// One diagnostic line: "korvane: <what>\n", with " (<name> 0x%08X)" before the line end where a
// code goes with it (a code other than S_OK); <name> is the code's symbolic name, else "code".
std::string DiagnosticLine(const std::string& what, HRESULT code);
