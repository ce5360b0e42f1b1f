#include "profile/account_property_listing.h"

#include "messaging/unique_buffer.h"
#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/service_section_opener.h"

HRESULT ListAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) {
  // Read-only: no MAPI_MODIFY, neither on the forced attempt nor on the fallback.
  UniqueInterface<IProfSect> section;
  HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, 0, section.Out());
  if (hr < 0 || !section) {
    report.Report(events::Unopened{.code = hr});
    return hr;
  }

  ULONG count = 0;
  UniqueBuffer<SPropValue> values;  // freed before the section is released
  // No tag array: every property of the section.
  hr = section->GetProps(nullptr, 0, &count, values.Out());
  if (hr < 0) {
    report.Report(events::ListFailed{.code = hr});
    return hr;
  }
  // A count without an array has no properties to show.
  const ULONG shown = values ? count : 0;
  report.Report(events::PropertiesCounted{.count = shown});
  if (shown == 0) report.Report(events::NoProperties{});
  for (ULONG i = 0; i < shown; ++i) report.Report(events::Listed{.value = &values.get()[i]});
  return hr;
}

HRESULT ListExchangeAccounts(RunReport& report, const std::string& profileName) {
  return WalkExchangeAccounts(report, profileName, [&](IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) {
    ListAccountSection(report, serviceAdmin, sectionUid);
  });
}
