// The exported messaging functions the tool calls (and the allocators the provider offers),
// with their published prototypes. In the tool they are the loader's forwarding entry points.
#pragma once

#include <windows.h>

#include "messaging/interfaces.h"
#include "messaging/records.h"

extern "C" {
HRESULT STDAPICALLTYPE MAPIInitialize(LPVOID lpMapiInit);
void STDAPICALLTYPE MAPIUninitialize(void);
HRESULT STDAPICALLTYPE MAPIAdminProfiles(ULONG ulFlags, IProfAdmin** lppProfAdmin);
HRESULT STDAPICALLTYPE HrQueryAllRows(IMAPITable* lpTable, SPropTagArray* lpPropTags,
                                      SRestriction* lpRestriction, SSortOrderSet* lpSortOrderSet,
                                      LONG crowsMax, SRowSet** lppRows);
void STDAPICALLTYPE FreeProws(SRowSet* lpRows);
ULONG STDAPICALLTYPE MAPIFreeBuffer(LPVOID lpBuffer);
LONG STDAPICALLTYPE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer);
LONG STDAPICALLTYPE MAPIAllocateMore(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer);
}
