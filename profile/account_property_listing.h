// Lists every property of the Exchange Global Profile section of each Exchange account of a
// profile, without changing anything.
#pragma once

#include <string>

#include "profile/operation.h"
#include "report/run_event.h"

// The listing operation, from after the "Profile: " line: walks the profile's Exchange accounts
// as the property scan does, opens each account's section read-only, and reports the count of
// its properties and each of them, or the failure to open or read.
void ListProperties(RunReport& report, const std::string& profileName, const ListRequest& request);
