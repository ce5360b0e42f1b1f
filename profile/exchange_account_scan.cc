#include "profile/exchange_account_scan.h"

#include "common/console_output.h"
#include "common/run_outcome.h"
#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_lookup.h"
#include "profile/property_value_rendering.h"
#include "profile/service_section_opener.h"

namespace {

// Locates, and on request deletes, the property in each account.
class LocateInAccount final : public ExchangeAccountAction {
 public:
  LocateInAccount(ULONG propertyTag, BOOL deleteRequested)
      : propertyTag_(propertyTag), deleteRequested_(deleteRequested) {}
  void OnAccount(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) const override {
    ExamineAccountSection(serviceAdmin, sectionUid, propertyTag_, deleteRequested_);
  }

 private:
  ULONG propertyTag_;
  BOOL deleteRequested_;
};

}  // namespace

HRESULT ExamineAccountSection(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                              ULONG propertyTag, BOOL deleteRequested) {
  UniqueInterface<IProfSect> section;
  HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, MAPI_MODIFY, section.Out());
  if (hr < 0 || !section) {
    NoteFailure();
    return hr;
  }

  const PropertyRead read = ReadProperty(section.get(), propertyTag);  // freed before the release
  hr = read.result;
  switch (read.answer) {
    case PropertyAnswer::kNotFound:
      PrintOutput("\tThis property was not found in this account.\n");
      break;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(read);
      break;
    case PropertyAnswer::kLocated:
      NotePropertyFound();
      PrintOutput("\tLocated property\n");
      ShowPropertyValue(read.first);
      if (deleteRequested) {
        PrintOutput("\n");
        PrintOutput("\tDeleting Property\n");
        SizedSPropTagArray<1> requested{1, {propertyTag}};
        hr = section->DeleteProps(requested.get(), nullptr);
        if (hr >= 0) {
          PrintOutput("\t\tSucceeded in deleting property.\n");
        } else {
          NoteFailure();
          PrintOutput("\t\tFailed to delete property.\n");
        }
      }
      break;
  }
  return hr;
}

HRESULT ExamineExchangeAccounts(const char* profileName, ULONG propertyTag, BOOL deleteRequested) {
  const LocateInAccount locate(propertyTag, deleteRequested);
  return WalkExchangeAccounts(profileName, locate);
}
