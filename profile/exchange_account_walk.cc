#include "profile/exchange_account_walk.h"

#include <cstring>

#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/unique_interface.h"
#include "messaging/unique_row_set.h"
#include "profile/profile_administration.h"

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

ExchangeAccount AccountOfRow(IMsgServiceAdmin* serviceAdmin, const SRow& row) {
  ExchangeAccount account{.serviceAdmin = serviceAdmin, .name = std::nullopt, .sectionUid = nullptr};
  const SPropValue* displayName = Column(row, 1, PR_DISPLAY_NAME_A);
  if (displayName != nullptr && displayName->Value.lpszA != nullptr) account.name = displayName->Value.lpszA;
  // The section UID is read in place in the row set; a value too short to hold a whole UID is
  // not one.
  const SPropValue* sectionUid = Column(row, 2, PR_EMSMDB_SECTION_UID);
  if (sectionUid != nullptr && sectionUid->Value.bin.lpb != nullptr &&
      sectionUid->Value.bin.cb >= sizeof(MAPIUID)) {
    account.sectionUid = reinterpret_cast<MAPIUID*>(sectionUid->Value.bin.lpb);
  }
  return account;
}

}  // namespace

std::optional<WalkFailure> WalkExchangeAccounts(const std::string& profileName, ExchangeAccountVisit visit) {
  // Declared in the order obtained, so that they are given back in reverse: the row set, the
  // table, the service administration object, the profile administration object.
  // A step that fails, or answers without its object, leaves the profile unread.
  ProfileAdministration administration = ProfileAdministration::Obtain();
  if (!administration.Available()) return WalkFailure{WalkStep::kAdministration, administration.Code()};

  UniqueInterface<IMsgServiceAdmin> serviceAdmin;
  HRESULT hr = administration.Call([&](IProfAdmin* profileAdmin) {
    return profileAdmin->AdminServices(const_cast<LPSTR>(profileName.c_str()), nullptr, 0, 0,
                                       serviceAdmin.Out());
  });
  if (hr < 0 || !serviceAdmin) return WalkFailure{WalkStep::kProfile, hr};

  UniqueInterface<IMAPITable> serviceTable;
  hr = serviceAdmin->GetMsgServiceTable(0, serviceTable.Out());
  if (hr < 0 || !serviceTable) return WalkFailure{WalkStep::kServiceTable, hr};

  SizedSPropTagArray<3> columns{3, {PR_SERVICE_NAME_A, PR_DISPLAY_NAME_A, PR_EMSMDB_SECTION_UID}};
  UniqueRowSet rows;
  hr = HrQueryAllRows(serviceTable.get(), columns.get(), nullptr, nullptr, 0, rows.Out());
  if (hr < 0 || rows.get() == nullptr) return WalkFailure{WalkStep::kServiceTable, hr};
  const SRow* row = rows->aRow;  // cRows rows, laid out one after the other
  for (ULONG i = 0; i < rows->cRows; ++i) {
    if (!IsOtherService(row[i])) visit(AccountOfRow(serviceAdmin.get(), row[i]));
  }
  return std::nullopt;
}

void WalkReportedAccounts(RunReport& report, const std::string& profileName, std::optional<ULONG> tag,
                          ReportedAccountVisit visit) {
  const std::optional<WalkFailure> failure =
      WalkExchangeAccounts(profileName, [&](const ExchangeAccount& account) {
        report.Report(events::AccountStart{.account = account.name});
        const AccountPlace place{.profile = profileName, .account = account.name, .tag = tag};
        if (account.sectionUid == nullptr) {
          report.Report(events::NotExchange{.where = place});
          return;
        }
        visit(account, place);
      });
  if (!failure) return;
  // The profile could not be read at this step: nothing is printed, but it is a failure of the run.
  switch (failure->step) {
    case WalkStep::kAdministration:
      report.Report(events::ProfileAdminUnavailable{.profile = profileName, .code = failure->code});
      break;
    case WalkStep::kProfile:
      report.Report(events::ProfileUnopened{.profile = profileName, .code = failure->code});
      break;
    case WalkStep::kServiceTable:
      report.Report(events::ServiceTableUnread{.profile = profileName, .code = failure->code});
      break;
  }
}
