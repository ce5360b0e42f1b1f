#include "profile/backup_housekeeping.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "profile/backup_search.h"
#include "profile/profile_administration.h"

namespace {

bool IsDefault(const ProfileTable& table, const std::string& name) {
  return std::any_of(table.rows.begin(), table.rows.end(), [&](const ProfileRow& row) {
    return row.name == name && row.isDefault.value_or(false);
  });
}

struct Doomed {
  std::string name;
  bool isDefault;
};

}  // namespace

void KeepNewestBackups(RunReport& report, const std::string& profileName, const HousekeepingRequest& request,
                       RunProfileTable& table, const std::string& madeByThisRun) {
  const ProfileTable& read = table.Get();
  std::vector<std::string> newestFirst = BackupsOfProfile(profileName, NamedProfiles(read));
  if (newestFirst.empty()) {
    ReportNoBackup(report, profileName, read);
    return;
  }
  // The delete run's own backup first, whatever its stamp says.
  const auto own = std::find(newestFirst.begin(), newestFirst.end(), madeByThisRun);
  if (!madeByThisRun.empty() && own != newestFirst.end()) std::rotate(newestFirst.begin(), own, own + 1);
  report.Report(events::BackupsCounted{.count = static_cast<unsigned long>(newestFirst.size())});

  // Oldest first, so that a run cut short has removed the oldest; the default profile stays.
  std::vector<Doomed> toDelete;
  for (size_t i = newestFirst.size(); i > request.keepCount; --i) {
    toDelete.push_back({newestFirst[i - 1], IsDefault(read, newestFirst[i - 1])});
  }

  unsigned long left = static_cast<unsigned long>(newestFirst.size());
  // Obtained only when something is to be deleted, and given back at the end.
  std::optional<ProfileAdministration> administration;
  if (request.effect == Effect::kChange &&
      std::any_of(toDelete.begin(), toDelete.end(), [](const Doomed& d) { return !d.isDefault; })) {
    administration = ProfileAdministration::Obtain();
    if (!administration->Available()) {
      report.Report(events::HousekeepingAdminUnavailable{.code = administration->Code()});
    }
  }
  for (const Doomed& backup : toDelete) {
    if (backup.isDefault) {
      report.Report(events::BackupKeptDefault{.profile = profileName, .backup = backup.name});
      continue;
    }
    report.Report(events::BackupDeleting{.backup = backup.name});
    if (request.effect == Effect::kWhatIf) {
      report.Report(events::WouldDeleteBackup{.profile = profileName, .backup = backup.name});
      table.NoteRemoved(backup.name);
      --left;
      continue;
    }
    const HRESULT hr = administration->Call([&](IProfAdmin* profileAdmin) {
      return profileAdmin->DeleteProfile(const_cast<LPSTR>(backup.name.c_str()), 0);
    });
    if (hr < 0 || !administration->Available()) {
      report.Report(events::BackupDeleteFailed{.profile = profileName, .backup = backup.name, .code = hr});
      continue;
    }
    report.Report(events::BackupDeleted{.profile = profileName, .backup = backup.name});
    table.NoteRemoved(backup.name);
    --left;
  }
  report.Report(events::BackupsKept{.count = left});
}
