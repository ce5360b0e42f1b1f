#include "profile/profile_names.h"

#include "common/run_outcome.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "messaging/unique_row_set.h"

namespace {

// Copies the name column of every row that has one.
HRESULT CopyNames(const SRowSet* rows, std::vector<std::string>& names) {
  if (rows == nullptr) return S_OK;
  try {
    const SRow* row = rows->aRow;  // cRows rows, laid out one after the other
    for (ULONG i = 0; i < rows->cRows; ++i) {
      if (row[i].lpProps == nullptr || row[i].cValues < 1) continue;
      const SPropValue& name = row[i].lpProps[0];
      if (name.ulPropTag != PR_DISPLAY_NAME_A || name.Value.lpszA == nullptr) continue;
      names.emplace_back(name.Value.lpszA);
    }
  } catch (...) {
    // Out of memory while copying: no names, and a failed read.
    names.clear();
    return MAPI_E_NOT_ENOUGH_MEMORY;
  }
  return S_OK;
}

}  // namespace

HRESULT ReadProfileNames(std::vector<std::string>& names) {
  names.clear();
  // Declared in the order obtained, so that they are given back in reverse: the row set, the
  // table, the administration object.
  UniqueInterface<IProfAdmin> profileAdmin;
  HRESULT hr = MAPIAdminProfiles(0, profileAdmin.Out());
  if (hr < 0 || !profileAdmin) return NoteFailureOf(hr);

  UniqueInterface<IMAPITable> profileTable;
  hr = profileAdmin->GetProfileTable(0, profileTable.Out());
  if (hr < 0 || !profileTable) return NoteFailureOf(hr);

  SizedSPropTagArray<1> columns{1, {PR_DISPLAY_NAME_A}};
  UniqueRowSet rows;
  hr = HrQueryAllRows(profileTable.get(), columns.get(), nullptr, nullptr, 0, rows.Out());
  if (hr < 0 || rows.get() == nullptr) return NoteFailureOf(hr);
  const HRESULT copied = CopyNames(rows.get(), names);
  return copied < 0 ? NoteFailureOf(copied) : hr;
}
