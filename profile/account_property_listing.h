// Lists every property of the Exchange Global Profile section of each Exchange account of a
// profile, without changing anything.
#pragma once

#include <windows.h>

#include "messaging/interfaces.h"
#include "messaging/records.h"

// Walks the profile's Exchange accounts as the property scan does and lists each account's
// section. Returns the walk's code.
HRESULT ListExchangeAccounts(const char* profileName);

// Opens one account's section read-only (the service administration object is borrowed), reads
// all its properties and prints "\tProperties: %lu\n" and each property as a located one is
// shown, or "Error (0x%x): Could not list properties.\n". A section that cannot be opened prints
// nothing. Returns the open's failure, else the code of GetProps.
HRESULT ListAccountSection(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid);
