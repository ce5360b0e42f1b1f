#include "profile/exchange_account_scan.h"

#include "common/run_report.h"
#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_lookup.h"
#include "profile/service_section_opener.h"

namespace {

// Locates, and on request deletes, the property in each account.
class LocateInAccount final : public ExchangeAccountAction {
 public:
  LocateInAccount(RunReport& report, ULONG propertyTag, BOOL deleteRequested)
      : report_(report), propertyTag_(propertyTag), deleteRequested_(deleteRequested) {}
  void OnAccount(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) const override {
    ExamineAccountSection(report_, serviceAdmin, sectionUid, propertyTag_, deleteRequested_);
  }

 private:
  RunReport& report_;
  ULONG propertyTag_;
  BOOL deleteRequested_;
};

}  // namespace

HRESULT ExamineAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                              ULONG propertyTag, BOOL deleteRequested) {
  UniqueInterface<IProfSect> section;
  HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, MAPI_MODIFY, section.Out());
  if (hr < 0 || !section) {
    report.Report({.kind = RunEventKind::kUnopened, .code = hr});
    return hr;
  }

  const PropertyRead read = ReadProperty(section.get(), propertyTag);  // freed before the release
  hr = read.result;
  switch (read.answer) {
    case PropertyAnswer::kNotFound:
      report.Report({.kind = RunEventKind::kNotFound});
      break;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(report, read);
      break;
    case PropertyAnswer::kLocated:
      report.Report(
          {.kind = RunEventKind::kLocated, .value = read.first, .deleteFollows = deleteRequested != FALSE});
      if (deleteRequested) {
        report.Report({.kind = RunEventKind::kDeleteStarting, .value = read.first});
        SizedSPropTagArray<1> requested{1, {propertyTag}};
        hr = section->DeleteProps(requested.get(), nullptr);
        report.Report({.kind = hr >= 0 ? RunEventKind::kDeleted : RunEventKind::kDeleteFailed,
                       .value = read.first,
                       .code = hr});
      }
      break;
  }
  return hr;
}

HRESULT ExamineExchangeAccounts(RunReport& report, const char* profileName, ULONG propertyTag,
                                BOOL deleteRequested) {
  const LocateInAccount locate(report, propertyTag, deleteRequested);
  return WalkExchangeAccounts(report, profileName, locate);
}
