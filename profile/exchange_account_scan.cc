/*
 * Opens an account's section, reads one property and turns the answer into events, deleting the
 * property only for kDelete. The walk supplies the accounts one by one, and AccountChange decides
 * both the access asked for and how far the located case goes.
 */
#include "profile/exchange_account_scan.h"

#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_lookup.h"
#include "profile/service_section_opener.h"

HRESULT ExamineAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                              ULONG propertyTag, AccountChange change) {
  UniqueInterface<IProfSect> section;
  // Only kNone and kDelete ask for MAPI_MODIFY; the two what-if values never do.
  const bool readOnly = change == AccountChange::kNoneReadOnly || change == AccountChange::kWouldDelete;
  const ULONG access = readOnly ? 0 : MAPI_MODIFY;
  HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, access, section.Out());
  // A success code without a section is reported as unopened too, since the read below needs the
  // object.
  if (hr < 0 || !section) {
    report.Report(events::Unopened{.code = hr});
    return hr;
  }

  const PropertyRead read = ReadProperty(section.get(), propertyTag);  // freed before the release
  // From here hr is the read's code, and only a tried deletion replaces it.
  hr = read.result;
  switch (read.answer) {
    case PropertyAnswer::kNotFound:
      report.Report(events::NotFound{});
      break;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(report, read);
      break;
    case PropertyAnswer::kLocated:
      if (change == AccountChange::kNone || change == AccountChange::kNoneReadOnly) {
        report.Report(events::Located{.value = read.first});
        break;
      }
      report.Report(events::LocatedToDelete{.value = read.first});
      report.Report(events::DeleteStarting{.value = read.first});
      // A what-if leaves after the same two events that a real deletion reports first, so both
      // runs read alike up to this point.
      if (change == AccountChange::kWouldDelete) {
        report.Report(events::WouldDelete{.value = read.first});
        break;
      }
      SizedSPropTagArray<1> requested{1, {propertyTag}};
      hr = section->DeleteProps(requested.get(), nullptr);
      if (hr >= 0) {
        // The event can still show the deleted value, because read keeps it until the function
        // returns.
        report.Report(events::Deleted{.value = read.first});
      } else {
        report.Report(events::DeleteFailed{.value = read.first, .code = hr});
      }
      break;
  }
  return hr;
}

HRESULT ExamineExchangeAccounts(RunReport& report, const std::string& profileName, ULONG propertyTag,
                                AccountChange change) {
  return WalkExchangeAccounts(report, profileName, [&](IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) {
    // The account's code is dropped, so a failure in one account does not keep the walk from the
    // next.
    ExamineAccountSection(report, serviceAdmin, sectionUid, propertyTag, change);
  });
}
