// Walks the message services of a profile and hands each Exchange account to a visit: the walk
// that every operation on the accounts makes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/function_ref.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "report/run_event.h"

// One account of the walk, valid for the visit: the service administration object is borrowed,
// the name and the section UID point into the walk's row set.
struct ExchangeAccount {
  IMsgServiceAdmin* serviceAdmin = nullptr;
  std::optional<std::string_view> name;  // the display name, where the service has one
  MAPIUID* sectionUid = nullptr;         // null where the service has no whole section UID
};

// The step at which a profile's services could not be read.
enum class WalkStep {
  kAdministration,  // MAPIAdminProfiles
  kProfile,         // IProfAdmin::AdminServices
  kServiceTable,    // the service table, or its query
};

struct WalkFailure {
  WalkStep step;
  HRESULT code;  // the step's code (a success code where it gave no object)
};

using ExchangeAccountVisit = FunctionRef<void(const ExchangeAccount& account)>;

// Goes through the profile's message services in table order; every service not named other than
// "MSEMS" is visited. Reports nothing: where the services cannot be read, says at which step.
std::optional<WalkFailure> WalkExchangeAccounts(const std::string& profileName, ExchangeAccountVisit visit);

using ReportedAccountVisit = FunctionRef<void(const ExchangeAccount& account, const AccountPlace& place)>;

// The walk as the run reports it: each account's start, an account without a section as no
// Exchange account (not visited), and services that cannot be read as the profile unread. The
// place of each visit names the profile, the account and the run's tag (absent in a listing).
void WalkReportedAccounts(RunReport& report, const std::string& profileName, std::optional<ULONG> tag,
                          ReportedAccountVisit visit);
