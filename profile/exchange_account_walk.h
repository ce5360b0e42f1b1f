// Walks the message services of a profile and hands each Exchange account's section UID to an
// action: the walk that locating, restoring and listing a property all make.
#pragma once

#include <windows.h>

#include <string>

#include "common/function_ref.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "report/run_event.h"

// What is done with one Exchange account. The service administration object is borrowed, and
// the section UID points into the walk's row set, valid for the call.
using ExchangeAccountAction = FunctionRef<void(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid)>;

// Goes through the profile's message services in table order. A service named other than
// "MSEMS" is skipped without an event; every other one is reported as an account (with its
// display name, where it has one), then has the action run on its section UID, or is reported
// as no Exchange account when it has none. A profile whose services cannot be read is reported
// as unread. Returns the code of the first administration step that failed, else that of the
// service-table query.
HRESULT WalkExchangeAccounts(RunReport& report, const std::string& profileName, ExchangeAccountAction action);
