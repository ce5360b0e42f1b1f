#include "profile/account_property_listing.h"

#include "messaging/unique_buffer.h"
#include "profile/account_section.h"
#include "profile/exchange_account_walk.h"

namespace {

void ListAccountSection(RunReport& report, const ExchangeAccount& account, const AccountPlace& place) {
  const AccountSection section =
      OpenAccountSection(account.serviceAdmin, account.sectionUid, SectionAccess::kReadOnly);
  if (!section) {
    report.Report(events::Unopened{.where = place, .code = section.code});
    return;
  }

  ULONG count = 0;
  UniqueBuffer<SPropValue> values;  // freed before the section is released
  // No tag array: every property of the section.
  const HRESULT hr = section->GetProps(nullptr, 0, &count, values.Out());
  if (hr < 0) {
    report.Report(events::ListFailed{.where = place, .code = hr});
    return;
  }
  // A count without an array has no properties to show.
  const ULONG shown = values ? count : 0;
  report.Report(events::PropertiesCounted{.count = shown});
  if (shown == 0) report.Report(events::NoProperties{.where = place});
  for (ULONG i = 0; i < shown; ++i) report.Report(events::Listed{.where = place, .value = &values.get()[i]});
}

}  // namespace

void ListProperties(RunReport& report, const std::string& profileName, const ListRequest&) {
  report.Report(events::ListStart{});
  WalkReportedAccounts(report, profileName, std::nullopt,
                       [&](const ExchangeAccount& account, const AccountPlace& place) {
                         ListAccountSection(report, account, place);
                       });
}
