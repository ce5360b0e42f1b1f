// Runs of the tool whose exit status and exact output matter: the backups' own time stamps are
// kept in the output and the journal (only object and buffer numbers are replaced), and the
// exit status is handed back instead of being required to be 0.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/provider_fixture.h"

struct StatusRun {
  DWORD status = 0;
  std::string output;  // as written, "\r\n" line ends
  std::string errors;  // standard error
  Lines journal;       // object and buffer numbers replaced by "#"
};

class StatusRunFixture : public ProviderFixture {
 protected:
  // RunTool after clearing the journal, with the checks that every run passes: it started,
  // nothing on standard error (unless the caller checks it), and, once the provider was loaded, nothing left
  // alive at MAPIUninitialize (when it was reached) nor at unload.
  StatusRun RunWithStatus(const std::vector<std::string>& arguments, const ExpectedTable& table,
                          bool callerChecksErrors = false) const;
};
