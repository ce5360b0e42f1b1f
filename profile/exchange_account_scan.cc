#include "profile/exchange_account_scan.h"

#include "common/console_output.h"
#include "messaging/constants.h"
#include "messaging/unique_buffer.h"
#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_value_rendering.h"
#include "profile/service_section_opener.h"

namespace {

// Reports a GetProps answer of MAPI_W_ERRORS_RETURNED: the property is absent, or its value
// could not be read for the reason that its error value gives.
void ReportErrorValue(const SPropValue* first) {
  if (first != nullptr && PROP_TYPE(first->ulPropTag) == PT_ERROR &&
      first->Value.err != MAPI_E_NOT_FOUND) {
    PrintOutput("\tCould not locate property. Error (0x%x)\n", static_cast<unsigned>(first->Value.err));
    return;
  }
  PrintOutput("\tThis property was not found in this account.\n");
}

void ReportNotLocated(HRESULT hr) {
  PrintOutput("Error (0x%x): Could not locate property.\n", static_cast<unsigned>(hr));
}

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
  if (hr < 0 || !section) return hr;

  SizedSPropTagArray<1> requested{1, {propertyTag}};
  ULONG count = 0;
  UniqueBuffer<SPropValue> values;  // freed before the section is released
  hr = section->GetProps(requested.get(), 0, &count, values.Out());
  // The first value, when the answer holds one.
  const SPropValue* first = values && count > 0 ? values.get() : nullptr;

  if (hr < 0) {
    ReportNotLocated(hr);
  } else if (hr == MAPI_W_ERRORS_RETURNED) {
    ReportErrorValue(first);
  } else if (first == nullptr || first->ulPropTag != propertyTag) {
    ReportNotLocated(hr);
  } else {
    PrintOutput("\tLocated property\n");
    ShowPropertyValue(first);
    if (deleteRequested) {
      PrintOutput("\n");
      PrintOutput("\tDeleting Property\n");
      hr = section->DeleteProps(requested.get(), nullptr);
      if (hr >= 0) {
        PrintOutput("\t\tSucceeded in deleting property.\n");
      } else {
        PrintOutput("\t\tFailed to delete property.\n");
      }
    }
  }
  return hr;
}

HRESULT ExamineExchangeAccounts(const char* profileName, ULONG propertyTag, BOOL deleteRequested) {
  const LocateInAccount locate(propertyTag, deleteRequested);
  return WalkExchangeAccounts(profileName, locate);
}
