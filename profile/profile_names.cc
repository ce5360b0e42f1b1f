#include "profile/profile_names.h"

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

ProfileTableRead ReadProfileNames() {
  ProfileTableRead table;
  // Declared in the order obtained, so that they are given back in reverse: the row set, the
  // table, the administration object.
  UniqueInterface<IProfAdmin> profileAdmin;
  table.result = MAPIAdminProfiles(0, profileAdmin.Out());
  if (table.result < 0 || !profileAdmin) return table;

  UniqueInterface<IMAPITable> profileTable;
  table.result = profileAdmin->GetProfileTable(0, profileTable.Out());
  if (table.result < 0 || !profileTable) return table;

  SizedSPropTagArray<1> columns{1, {PR_DISPLAY_NAME_A}};
  UniqueRowSet rows;
  table.result = HrQueryAllRows(profileTable.get(), columns.get(), nullptr, nullptr, 0, rows.Out());
  if (table.result < 0 || rows.get() == nullptr) return table;
  const HRESULT copied = CopyNames(rows.get(), table.names);
  if (copied < 0) {
    table.result = copied;
    return table;
  }
  table.read = true;
  return table;
}

const ProfileTableRead& RunProfileTable::Get() {
  if (!read_) read_ = ReadProfileNames();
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
