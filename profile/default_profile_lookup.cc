#include "profile/default_profile_lookup.h"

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

DefaultProfileLookup LookUpDefaultProfile() {
  // A table that cannot be read gives no name, as a table without a default profile does, but
  // says so.
  DefaultProfileLookup lookup;
  UniqueInterface<IProfAdmin> profileAdmin;
  lookup.result = MAPIAdminProfiles(0, profileAdmin.Out());
  if (lookup.result < 0 || !profileAdmin) return lookup;

  UniqueInterface<IMAPITable> profileTable;
  lookup.result = profileAdmin->GetProfileTable(0, profileTable.Out());
  if (lookup.result < 0 || !profileTable) return lookup;

  SizedSPropTagArray<2> columns{2, {PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}};
  SPropValue isDefault{};
  isDefault.ulPropTag = PR_DEFAULT_PROFILE;
  isDefault.Value.b = TRUE;
  SRestriction restriction{};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty.relop = RELOP_EQ;
  restriction.res.resProperty.ulPropTag = PR_DEFAULT_PROFILE;
  restriction.res.resProperty.lpProp = &isDefault;

  {
    UniqueRowSet rows;
    lookup.result = HrQueryAllRows(profileTable.get(), columns.get(), &restriction, nullptr, 0, rows.Out());
    if (lookup.result >= 0 && rows.get() != nullptr) {
      lookup.read = true;
      lookup.defaultRows = rows->cRows;
      lookup.name = NameFromRows(rows.get());
    }
  }  // the row set is freed here, before the table and the administration object
  return lookup;
}
