#include "profile/exchange_account_walk.h"

#include <cstring>

#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/unique_interface.h"
#include "messaging/unique_row_set.h"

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

void WalkServiceRow(RunReport& report, IMsgServiceAdmin* serviceAdmin, const SRow& row,
                    ExchangeAccountAction action) {
  if (IsOtherService(row)) return;
  const SPropValue* displayName = Column(row, 1, PR_DISPLAY_NAME_A);
  report.Report(
      events::AccountStart{.account = displayName != nullptr && displayName->Value.lpszA != nullptr
                                          ? std::optional<std::string_view>(displayName->Value.lpszA)
                                          : std::nullopt});
  // The section UID is read in place in the row set; a value too short to hold a whole UID is
  // not one.
  const SPropValue* sectionUid = Column(row, 2, PR_EMSMDB_SECTION_UID);
  if (sectionUid == nullptr || sectionUid->Value.bin.lpb == nullptr ||
      sectionUid->Value.bin.cb < sizeof(MAPIUID)) {
    report.Report(events::NotExchange{});
    return;
  }
  action(serviceAdmin, reinterpret_cast<MAPIUID*>(sectionUid->Value.bin.lpb));
}

// The profile could not be read at this step: nothing is printed, but it is a failure of the run.
template <class Unread>
HRESULT ReportUnread(RunReport& report, HRESULT hr) {
  report.Report(Unread{.code = hr});
  return hr;
}

}  // namespace

HRESULT WalkExchangeAccounts(RunReport& report, const std::string& profileName,
                             ExchangeAccountAction action) {
  // Declared in the order obtained, so that they are given back in reverse: the row set, the
  // table, the service administration object, the profile administration object.
  // A step that fails, or answers without its object, leaves the profile unread.
  UniqueInterface<IProfAdmin> profileAdmin;
  HRESULT hr = MAPIAdminProfiles(0, profileAdmin.Out());
  if (hr < 0 || !profileAdmin) return ReportUnread<events::ProfileAdminUnavailable>(report, hr);

  UniqueInterface<IMsgServiceAdmin> serviceAdmin;
  hr = profileAdmin->AdminServices(const_cast<LPSTR>(profileName.c_str()), nullptr, 0, 0, serviceAdmin.Out());
  if (hr < 0 || !serviceAdmin) return ReportUnread<events::ProfileUnopened>(report, hr);

  UniqueInterface<IMAPITable> serviceTable;
  hr = serviceAdmin->GetMsgServiceTable(0, serviceTable.Out());
  if (hr < 0 || !serviceTable) return ReportUnread<events::ServiceTableUnread>(report, hr);

  SizedSPropTagArray<3> columns{3, {PR_SERVICE_NAME_A, PR_DISPLAY_NAME_A, PR_EMSMDB_SECTION_UID}};
  UniqueRowSet rows;
  hr = HrQueryAllRows(serviceTable.get(), columns.get(), nullptr, nullptr, 0, rows.Out());
  if (hr >= 0 && rows.get() != nullptr) {
    const SRow* row = rows->aRow;  // cRows rows, laid out one after the other
    for (ULONG i = 0; i < rows->cRows; ++i) WalkServiceRow(report, serviceAdmin.get(), row[i], action);
  } else {
    ReportUnread<events::ServiceTableUnread>(report, hr);
  }
  return hr;
}
