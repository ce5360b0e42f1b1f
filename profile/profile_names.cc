#include "profile/profile_names.h"

#include <algorithm>

#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "messaging/unique_row_set.h"

namespace {

// True when the row's second column is PR_DEFAULT_PROFILE and set; an error value is not.
bool IsDefaultRow(const SRow& row) {
  return row.cValues >= 2 && row.lpProps[1].ulPropTag == PR_DEFAULT_PROFILE && row.lpProps[1].Value.b != 0;
}

// Copies the name column of every row that has one, and the names flagged as the default.
HRESULT CopyNames(const SRowSet* rows, ProfileTableRead& table) {
  if (rows == nullptr) return S_OK;
  try {
    const SRow* row = rows->aRow;  // cRows rows, laid out one after the other
    for (ULONG i = 0; i < rows->cRows; ++i) {
      if (row[i].lpProps == nullptr || row[i].cValues < 1) continue;
      const SPropValue& name = row[i].lpProps[0];
      if (name.ulPropTag != PR_DISPLAY_NAME_A || name.Value.lpszA == nullptr) continue;
      table.names.emplace_back(name.Value.lpszA);
      if (IsDefaultRow(row[i])) table.defaultNames.emplace_back(name.Value.lpszA);
    }
  } catch (...) {
    // Out of memory while copying: no names, and a failed read.
    table.names.clear();
    table.defaultNames.clear();
    return MAPI_E_NOT_ENOUGH_MEMORY;
  }
  return S_OK;
}

void Erase(std::vector<std::string>& names, const std::string& name) {
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

}  // namespace

ProfileTableRead ReadProfileNames(bool withDefaultFlag) {
  ProfileTableRead table;
  // Declared in the order obtained, so that they are given back in reverse: the row set, the
  // table, the administration object.
  UniqueInterface<IProfAdmin> profileAdmin;
  table.result = MAPIAdminProfiles(0, profileAdmin.Out());
  if (table.result < 0 || !profileAdmin) return table;

  UniqueInterface<IMAPITable> profileTable;
  table.result = profileAdmin->GetProfileTable(0, profileTable.Out());
  if (table.result < 0 || !profileTable) return table;

  SizedSPropTagArray<2> columns{withDefaultFlag ? 2u : 1u, {PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}};
  UniqueRowSet rows;
  table.result = HrQueryAllRows(profileTable.get(), columns.get(), nullptr, nullptr, 0, rows.Out());
  if (table.result < 0 || rows.get() == nullptr) return table;
  const HRESULT copied = CopyNames(rows.get(), table);
  if (copied < 0) {
    table.result = copied;
    return table;
  }
  table.read = true;
  return table;
}

const ProfileTableRead& RunProfileTable::Get() {
  if (!read_) read_ = ReadProfileNames(withDefaultFlag_);
  return *read_;
}

void RunProfileTable::NoteAdded(const std::string& name) {
  // Before the first read the table itself will hold it.
  if (!read_ || !read_->read) return;
  try {
    read_->names.push_back(name);
  } catch (...) {
    // Out of memory: the later steps do not see this one.
  }
}

void RunProfileTable::NoteRemoved(const std::string& name) {
  if (!read_) return;
  Erase(read_->names, name);
  Erase(read_->defaultNames, name);
}
