#include "profile/account_property_listing.h"

#include "common/console_output.h"
#include "common/run_outcome.h"
#include "messaging/unique_buffer.h"
#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_value_rendering.h"
#include "profile/service_section_opener.h"

namespace {

class ListInAccount final : public ExchangeAccountAction {
 public:
  void OnAccount(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) const override {
    ListAccountSection(serviceAdmin, sectionUid);
  }
};

}  // namespace

HRESULT ListAccountSection(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) {
  // Read-only: no MAPI_MODIFY, neither on the forced attempt nor on the fallback.
  UniqueInterface<IProfSect> section;
  HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, 0, section.Out());
  if (hr < 0 || !section) {
    NoteFailure();
    return hr;
  }

  ULONG count = 0;
  UniqueBuffer<SPropValue> values;  // freed before the section is released
  // No tag array: every property of the section.
  hr = section->GetProps(nullptr, 0, &count, values.Out());
  if (hr < 0) {
    NoteFailure();
    PrintOutput("Error (0x%x): Could not list properties.\n", static_cast<unsigned>(hr));
    return hr;
  }
  // A count without an array has no properties to show.
  const ULONG shown = values ? count : 0;
  PrintOutput("\tProperties: %lu\n", shown);
  for (ULONG i = 0; i < shown; ++i) ShowPropertyValue(&values.get()[i]);
  return hr;
}

HRESULT ListExchangeAccounts(const char* profileName) {
  const ListInAccount list{};
  return WalkExchangeAccounts(profileName, list);
}
