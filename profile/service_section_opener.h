// Opens a message service's profile section even where normal access is refused.
#pragma once

#include <windows.h>

#include "messaging/interfaces.h"
#include "messaging/records.h"

// Same arguments and contract as IMsgServiceAdmin::OpenProfileSection. The first attempt adds
// MAPI_FORCE_ACCESS to the flags. When it fails, the section is opened through the platform's
// internal section opener that the service administration object holds, with the flags
// without MAPI_FORCE_ACCESS (the interface identifier is not passed there).
HRESULT OpenServiceSectionForced(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid, const IID* interfaceId,
                                 ULONG flags, IProfSect** section);
