// Walks the message services of a profile and hands each Exchange account's section UID to an
// action: the walk that both locating a property and listing a section's properties make.
#pragma once

#include <windows.h>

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
// "MSEMS" is skipped without a line; every other one prints "Examining account %s\n" when it
// has a display name, then has the action run on its section UID, or prints "\tDoes not appear
// to be an Exchange account.\n" when it has none. Returns the code of the first administration
// step that failed, else that of the service-table query. A profile whose services cannot be
// read, and an account without a section UID, are noted as failures of the run.
HRESULT WalkExchangeAccounts(const char* profileName, const ExchangeAccountAction& action);
