#include "profile/account_property_listing.h"

#include "messaging/unique_buffer.h"
#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/service_section_opener.h"

namespace {

class ListInAccount final : public ExchangeAccountAction {
 public:
  explicit ListInAccount(RunReport& report) : report_(report) {}
  void OnAccount(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) const override {
    ListAccountSection(report_, serviceAdmin, sectionUid);
  }

 private:
  RunReport& report_;
};

}  // namespace

HRESULT ListAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) {
  // Read-only: no MAPI_MODIFY, neither on the forced attempt nor on the fallback.
  UniqueInterface<IProfSect> section;
  HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, 0, section.Out());
  if (hr < 0 || !section) {
    report.Report({.kind = RunEventKind::kUnopened, .code = hr});
    return hr;
  }

  ULONG count = 0;
  UniqueBuffer<SPropValue> values;  // freed before the section is released
  // No tag array: every property of the section.
  hr = section->GetProps(nullptr, 0, &count, values.Out());
  if (hr < 0) {
    report.Report({.kind = RunEventKind::kListFailed, .code = hr});
    return hr;
  }
  // A count without an array has no properties to show.
  const ULONG shown = values ? count : 0;
  report.Report({.kind = RunEventKind::kPropertiesCounted, .count = shown});
  if (shown == 0) report.Report({.kind = RunEventKind::kNoProperties});
  for (ULONG i = 0; i < shown; ++i) report.Report({.kind = RunEventKind::kListed, .value = &values.get()[i]});
  return hr;
}

HRESULT ListExchangeAccounts(RunReport& report, const char* profileName) {
  const ListInAccount list(report);
  return WalkExchangeAccounts(report, profileName, list);
}
