#include "profile/profile_table.h"

#include <algorithm>

#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "messaging/unique_row_set.h"
#include "profile/profile_administration.h"
#include "profile/profile_name.h"

namespace {

// Comparing the whole tag also screens out a column that came back as an error, since its tag then
// carries PT_ERROR as the type.
ProfileRow CopyRow(const SRow& row) {
  ProfileRow copied;
  if (row.lpProps == nullptr) return copied;
  if (row.cValues >= 1 && row.lpProps[0].ulPropTag == PR_DISPLAY_NAME_A &&
      row.lpProps[0].Value.lpszA != nullptr) {
    copied.name = row.lpProps[0].Value.lpszA;
  }
  if (row.cValues >= 2 && row.lpProps[1].ulPropTag == PR_DEFAULT_PROFILE) {
    copied.isDefault = row.lpProps[1].Value.b != 0;
  }
  return copied;
}

ProfileTable Failed(HRESULT code, ProfileTableStep step) { return {.rows = {}, .failure = {{code, step}}}; }

}  // namespace

ProfileTable ReadProfileTable(ProfileTableQuery query) {
  // Declared in the order obtained, so that they are given back in reverse: the row set, the
  // table, the administration object.
  ProfileAdministration administration = ProfileAdministration::Obtain();
  if (!administration.Available()) return Failed(administration.Code(), ProfileTableStep::kAdministration);

  UniqueInterface<IMAPITable> profileTable;
  HRESULT hr = administration.Call(
      [&](IProfAdmin* profileAdmin) { return profileAdmin->GetProfileTable(0, profileTable.Out()); });
  if (hr < 0 || !profileTable) return Failed(hr, ProfileTableStep::kTable);

  const bool bothColumns = query.withDefaultFlag || query.defaultsOnly;
  SizedSPropTagArray<2> columns{bothColumns ? 2u : 1u, {PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}};
  SPropValue isDefault{};
  isDefault.ulPropTag = PR_DEFAULT_PROFILE;
  isDefault.Value.b = TRUE;
  SRestriction restriction{};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty.relop = RELOP_EQ;
  restriction.res.resProperty.ulPropTag = PR_DEFAULT_PROFILE;
  restriction.res.resProperty.lpProp = &isDefault;

  UniqueRowSet rows;
  hr = HrQueryAllRows(profileTable.get(), columns.get(), query.defaultsOnly ? &restriction : nullptr, nullptr,
                      0, rows.Out());
  if (hr < 0 || rows.get() == nullptr) return Failed(hr, ProfileTableStep::kQuery);
  ProfileTable table;
  const SRow* row = rows->aRow;  // cRows rows, laid out one after the other
  for (ULONG i = 0; i < rows->cRows; ++i) table.rows.push_back(CopyRow(row[i]));
  return table;
}

std::vector<std::string> NamedProfiles(const ProfileTable& table) {
  std::vector<std::string> names;
  for (const ProfileRow& row : table.rows) {
    if (row.name) names.push_back(*row.name);
  }
  return names;
}

std::optional<std::string> TableSpelling(const ProfileTable& table, std::string_view name) {
  const std::vector<std::string> names = NamedProfiles(table);
  if (std::find(names.begin(), names.end(), name) != names.end()) return std::string(name);
  const auto same = std::find_if(names.begin(), names.end(),
                                 [&](const std::string& held) { return SameProfileName(held, name); });
  if (same == names.end()) return std::nullopt;
  return *same;
}

void ReportNoBackup(RunReport& report, const std::string& profileName, const ProfileTable& table) {
  if (table.failure) {
    report.Report(events::NoBackupTableUnread{.profile = profileName, .code = table.failure->code});
  } else {
    report.Report(events::NoBackup{.profile = profileName});
  }
}

const ProfileTable& RunProfileTable::Get() {
  // A failed read is stored as well, so later calls return the same failure without another try.
  if (!read_) read_ = ReadProfileTable({.withDefaultFlag = withDefaultFlag_});
  return *read_;
}

void RunProfileTable::NoteAdded(const std::string& name) {
  // Before the first read the table itself will hold it.
  if (!read_ || read_->failure) return;
  read_->rows.push_back({.name = name, .isDefault = std::nullopt});
}

void RunProfileTable::Include(const std::string& name) {
  Get();
  NoteAdded(name);
}

void RunProfileTable::NoteRemoved(const std::string& name) {
  if (!read_) return;
  // A row without a name never equals a string, so it stays; duplicates of the name all go.
  std::erase_if(read_->rows, [&](const ProfileRow& row) { return row.name == name; });
}
