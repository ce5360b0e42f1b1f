// Locates, shows and on request deletes one property in each Exchange account's section of a
// profile.
#pragma once

#include <windows.h>

#include <string>

#include "profile/operation.h"
#include "report/run_event.h"

// What is done with the property where an account holds it.
enum class AccountChange {
  kNone,    // located and shown
  kDelete,  // deleted
};

// Examines every Exchange account of the profile, in table order: opens its section, reads the
// property, reports what was found and, with kDelete, deletes it. A what-if opens the sections
// read-only and reports what would be deleted as such.
void ExamineExchangeAccounts(RunReport& report, const std::string& profileName, ULONG propertyTag,
                             AccountChange change, Effect effect);

// The locate operation: from after the "Profile: " line.
void LocateProperty(RunReport& report, const std::string& profileName, const LocateRequest& request);
