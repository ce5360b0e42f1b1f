// Walks the message services of a profile and hands each Exchange account's section UID to an
// action: the walk that both locating a property and listing a section's properties make.
#pragma once

#include <windows.h>

#include "common/run_report.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"

// What is done with one Exchange account. The service administration object is borrowed, and
// the section UID points into the walk's row set, valid for the call.
class ExchangeAccountAction {
 public:
  virtual void OnAccount(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) const = 0;

 protected:
  ~ExchangeAccountAction() = default;
};

// Goes through the profile's message services in table order. A service named other than
// "MSEMS" is skipped without an event; every other one is reported as an account (with its
// display name, where it has one), then has the action run on its section UID, or is reported
// as no Exchange account when it has none. A profile whose services cannot be read is reported
// as unread. Returns the code of the first administration step that failed, else that of the
// service-table query.
HRESULT WalkExchangeAccounts(RunReport& report, const char* profileName, const ExchangeAccountAction& action);
