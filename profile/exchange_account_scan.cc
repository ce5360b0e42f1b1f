#include "profile/exchange_account_scan.h"

#include <cstdio>
#include <cstring>

#include "common/console_output.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/unique_buffer.h"
#include "messaging/unique_interface.h"
#include "messaging/unique_row_set.h"
#include "profile/property_value_rendering.h"
#include "profile/service_section_opener.h"

namespace {

constexpr char kExchangeServiceName[] = "MSEMS";

// The row's value in column index when the row has it under exactly the tag asked for. A
// column that the row lacks, or that came back under another tag (an error value), is absent.
const SPropValue* Column(const SRow& row, ULONG index, ULONG tag) {
  if (row.lpProps == nullptr || index >= row.cValues) return nullptr;
  const SPropValue* value = &row.lpProps[index];
  return value->ulPropTag == tag ? value : nullptr;
}

// True when the row's first column is a service name other than "MSEMS". A row without a
// readable service name is not skipped.
bool IsOtherService(const SRow& row) {
  const SPropValue* name = Column(row, 0, PR_SERVICE_NAME_A);
  if (name == nullptr) return false;
  return name->Value.lpszA == nullptr || std::strcmp(name->Value.lpszA, kExchangeServiceName) != 0;
}

void ExamineServiceRow(IMsgServiceAdmin* serviceAdmin, const SRow& row, ULONG propertyTag,
                       BOOL deleteRequested) {
  if (IsOtherService(row)) return;
  if (const SPropValue* displayName = Column(row, 1, PR_DISPLAY_NAME_A)) {
    PrintOutput("Examining account %s\n", displayName->Value.lpszA);
  }
  // The section UID is read in place in the row set; a value too short to hold a whole UID is
  // not one.
  const SPropValue* sectionUid = Column(row, 2, PR_EMSMDB_SECTION_UID);
  if (sectionUid == nullptr || sectionUid->Value.bin.lpb == nullptr ||
      sectionUid->Value.bin.cb < sizeof(MAPIUID)) {
    PrintOutput("\tDoes not appear to be an Exchange account.\n");
    return;
  }
  ExamineAccountSection(serviceAdmin, reinterpret_cast<MAPIUID*>(sectionUid->Value.bin.lpb),
                        propertyTag, deleteRequested);
}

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
  // Declared in the order obtained, so that they are given back in reverse: the row set, the
  // table, the service administration object, the profile administration object.
  UniqueInterface<IProfAdmin> profileAdmin;
  HRESULT hr = MAPIAdminProfiles(0, profileAdmin.Out());
  if (hr < 0 || !profileAdmin) return hr;

  UniqueInterface<IMsgServiceAdmin> serviceAdmin;
  hr = profileAdmin->AdminServices(const_cast<LPSTR>(profileName), nullptr, 0, 0, serviceAdmin.Out());
  if (hr < 0 || !serviceAdmin) return hr;

  UniqueInterface<IMAPITable> serviceTable;
  hr = serviceAdmin->GetMsgServiceTable(0, serviceTable.Out());
  if (hr < 0 || !serviceTable) return hr;

  SizedSPropTagArray<3> columns{3, {PR_SERVICE_NAME_A, PR_DISPLAY_NAME_A, PR_EMSMDB_SECTION_UID}};
  UniqueRowSet rows;
  hr = HrQueryAllRows(serviceTable.get(), columns.get(), nullptr, nullptr, 0, rows.Out());
  if (hr >= 0 && rows.get() != nullptr) {
    const SRow* row = rows->aRow;  // cRows rows, laid out one after the other
    for (ULONG i = 0; i < rows->cRows; ++i) {
      ExamineServiceRow(serviceAdmin.get(), row[i], propertyTag, deleteRequested);
    }
  }
  return hr;
}
