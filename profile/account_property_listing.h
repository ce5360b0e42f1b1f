// Lists every property of the Exchange Global Profile section of each Exchange account of a
// profile, without changing anything.
#pragma once

#include <windows.h>

#include <string>

#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "report/run_event.h"

// Walks the profile's Exchange accounts as the property scan does and lists each account's
// section. Returns the walk's code.
HRESULT ListExchangeAccounts(RunReport& report, const std::string& profileName);

// Opens one account's section read-only (the service administration object is borrowed), reads
// all its properties and reports their count and each of them, or the failure to open or read.
// Returns the open's failure, else the code of GetProps.
HRESULT ListAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid);
