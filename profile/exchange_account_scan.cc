#include "profile/exchange_account_scan.h"

#include "messaging/constants.h"
#include "profile/account_section.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_lookup.h"

namespace {

void ExamineAccountSection(RunReport& report, const ExchangeAccount& account, const AccountPlace& place,
                           ULONG propertyTag, AccountChange change, Effect effect) {
  AccountSection section =
      OpenAccountSection(account.serviceAdmin, account.sectionUid, AccessToChange(effect));
  if (!section) {
    report.Report(events::Unopened{.where = place, .code = section.code});
    return;
  }

  const PropertyRead read = ReadProperty(section.get(), propertyTag);  // freed before the release
  switch (read.answer) {
    case PropertyAnswer::kNotFound:
      report.Report(events::NotFound{.where = place});
      return;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(report, place, read);
      return;
    case PropertyAnswer::kLocated:
      break;
  }
  if (change == AccountChange::kNone) {
    report.Report(events::Located{.where = place, .value = read.first});
    return;
  }
  report.Report(events::LocatedToDelete{.value = read.first});
  report.Report(events::DeleteStarting{.value = read.first});
  if (effect == Effect::kWhatIf) {
    report.Report(events::WouldDelete{.where = place, .value = read.first});
    return;
  }
  SizedSPropTagArray<1> requested{1, {propertyTag}};
  const HRESULT hr = section->DeleteProps(requested.get(), nullptr);
  if (hr >= 0) {
    report.Report(events::Deleted{.where = place, .value = read.first});
  } else {
    report.Report(events::DeleteFailed{.where = place, .value = read.first, .code = hr});
  }
}

}  // namespace

void ExamineExchangeAccounts(RunReport& report, const std::string& profileName, ULONG propertyTag,
                             AccountChange change, Effect effect) {
  WalkReportedAccounts(report, profileName, propertyTag,
                       [&](const ExchangeAccount& account, const AccountPlace& place) {
                         ExamineAccountSection(report, account, place, propertyTag, change, effect);
                       });
}

void LocateProperty(RunReport& report, const std::string& profileName, const LocateRequest& request) {
  report.Report(events::PropertyHeader{.tag = request.tag});
  report.Report(events::WalkStart{});
  ExamineExchangeAccounts(report, profileName, request.tag, AccountChange::kNone, Effect::kChange);
}
