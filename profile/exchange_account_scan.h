// Walks the Exchange accounts of a profile and locates, shows and on request deletes one
// property in each account's Exchange Global Profile section.
#pragma once

#include <windows.h>

#include <string>

#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "report/run_event.h"

// What is done with the property where an account holds it.
enum class AccountChange {
  kNone,          // located and shown
  kNoneReadOnly,  // located and shown, the section opened read-only: a what-if's locate
  kDelete,        // deleted
  kWouldDelete,   // a what-if: shown as it would be deleted, the section opened read-only
};

// Examines every "MSEMS" message service of the profile, in table order. Returns the code of
// the first administration step that failed, else that of the service-table query; what
// happens inside the accounts does not change it.
HRESULT ExamineExchangeAccounts(RunReport& report, const std::string& profileName, ULONG propertyTag,
                                AccountChange change);

// Opens one account's section (the service administration object is borrowed), reads the
// property, reports what was found and, when asked, deletes it. Returns the open's failure, else
// the code of DeleteProps when a deletion was tried, else that of GetProps.
HRESULT ExamineAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                              ULONG propertyTag, AccountChange change);
