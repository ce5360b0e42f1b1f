// Runs one operation on the section of fake account 0x01 through a service administration
// object of its own, for the unit tests of what is done with one account's section.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "report/run_event.h"

struct SectionRun {
  HRESULT result = E_UNEXPECTED;
  std::vector<std::string> events;  // what the operation reported, as DescribeEvent gives it
  std::vector<std::string> calls;   // the conversation, up to the object's own Release
};

SectionRun RunOnFakeSection(const std::function<HRESULT(RunReport&, IMsgServiceAdmin*, MAPIUID*)>& operation);
