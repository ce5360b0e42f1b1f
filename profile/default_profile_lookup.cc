#include "profile/default_profile_lookup.h"

#include "common/run_outcome.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "messaging/unique_row_set.h"

namespace {

// The name of the single default profile in a query's answer, or empty.
std::string NameFromRows(const SRowSet* rows) {
  if (rows == nullptr || rows->cRows != 1) return {};
  const SRow& row = rows->aRow[0];
  if (row.lpProps == nullptr || row.cValues < 2) return {};
  if (row.lpProps[1].ulPropTag != PR_DEFAULT_PROFILE) return {};
  // The first column is read as text only when it really is the name, never an error value.
  const SPropValue& name = row.lpProps[0];
  if (name.ulPropTag != PR_DISPLAY_NAME_A || name.Value.lpszA == nullptr) return {};
  return name.Value.lpszA;
}

}  // namespace

std::string LookUpDefaultProfile() {
  // A table that cannot be read gives no name, as a table without a default profile does, but
  // is noted as a failure of the run.
  UniqueInterface<IProfAdmin> profileAdmin;
  if (MAPIAdminProfiles(0, profileAdmin.Out()) < 0 || !profileAdmin) {
    NoteFailure();
    return {};
  }

  UniqueInterface<IMAPITable> profileTable;
  if (profileAdmin->GetProfileTable(0, profileTable.Out()) < 0 || !profileTable) {
    NoteFailure();
    return {};
  }

  SizedSPropTagArray<2> columns{2, {PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}};
  SPropValue isDefault{};
  isDefault.ulPropTag = PR_DEFAULT_PROFILE;
  isDefault.Value.b = TRUE;
  SRestriction restriction{};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty.relop = RELOP_EQ;
  restriction.res.resProperty.ulPropTag = PR_DEFAULT_PROFILE;
  restriction.res.resProperty.lpProp = &isDefault;

  std::string name;
  {
    UniqueRowSet rows;
    HRESULT hr = HrQueryAllRows(profileTable.get(), columns.get(), &restriction, nullptr, 0, rows.Out());
    if (hr >= 0 && rows.get() != nullptr) {
      name = NameFromRows(rows.get());
    } else {
      NoteFailure();
    }
  }  // the row set is freed here, before the table and the administration object
  return name;
}
