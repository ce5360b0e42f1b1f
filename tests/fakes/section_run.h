// Runs one operation on the section of fake account 0x01 through a service administration
// object of its own, for the unit tests of what is done with one account's section.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/run_report.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"

struct SectionRun {
  HRESULT result = E_UNEXPECTED;
  std::string output;              // what the operation printed, as bytes
  std::vector<std::string> calls;  // the conversation, up to the object's own Release
};

// The operation reports to a text report, whose lines the run captures.
SectionRun RunOnFakeSection(const std::function<HRESULT(RunReport&, IMsgServiceAdmin*, MAPIUID*)>& operation);
