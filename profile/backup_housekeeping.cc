#include "profile/backup_housekeeping.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "profile/account_section.h"
#include "profile/backup_search.h"
#include "profile/backup_services.h"
#include "profile/exchange_account_walk.h"
#include "profile/profile_administration.h"
#include "profile/property_lookup.h"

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

// The section UIDs of the profile's Exchange accounts whose live section lacks the property. A
// section that cannot be opened or read, or a profile whose services cannot be read, adds none.
// In a what-if after a delete, a section that holds it is one the run would delete it from; the
// backup the run would make, the newest, holds it for that account, so that no older one is needed.
std::vector<MAPIUID> AccountsLacking(const std::string& profileName, ULONG tag) {
  std::vector<MAPIUID> lacking;
  WalkExchangeAccounts(profileName, [&](const ExchangeAccount& account) {
    if (account.sectionUid == nullptr) return;
    const AccountSection section =
        OpenAccountSection(account.serviceAdmin, account.sectionUid, SectionAccess::kReadOnly);
    if (!section) return;
    const PropertyRead read = ReadProperty(section.get(), tag);  // freed before the release
    if (read.answer == PropertyAnswer::kNotFound) lacking.push_back(*account.sectionUid);
  });
  return lacking;
}

// The backups that a restore of the property needs: for each account whose live section lacks
// it, the newest backup (of those given, newest first) whose section of the same UID holds it.
// Every backup opened is given back before it returns.
std::set<std::string> BackupsARestoreNeeds(const std::string& profileName, ULONG tag,
                                           const std::vector<std::string>& newestFirst,
                                           ProfileAdministration& administration) {
  std::set<std::string> needed;
  std::vector<MAPIUID> lacking = AccountsLacking(profileName, tag);
  if (lacking.empty()) return needed;
  BackupServices backups;
  // One that cannot be opened cannot be restored from either.
  backups.Open(administration, newestFirst, [](const std::string&, HRESULT) {});
  // The backup that -r would restore each account from.
  for (MAPIUID& uid : lacking) {
    const std::optional<BackupHolding> holding =
        FirstBackupHolding(backups.Opened(), &uid, tag, [](const OpenBackup&, const PropertyRead&) {});
    if (holding) needed.insert(holding->backup->name);
  }
  return needed;
}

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
  const bool deletesAny =
      std::any_of(toDelete.begin(), toDelete.end(), [](const Doomed& d) { return !d.isDefault; });
  std::optional<ProfileAdministration> administration;
  if (deletesAny && (request.effect == Effect::kChange || request.tag)) {
    administration = ProfileAdministration::Obtain();
    if (!administration->Available()) {
      report.Report(events::HousekeepingAdminUnavailable{.code = administration->Code()});
    }
  }
  std::set<std::string> needed;
  if (deletesAny && request.tag) {
    // The backup a what-if would make is no profile to read: it would hold what the live
    // sections hold now.
    std::vector<std::string> readable = newestFirst;
    if (request.effect == Effect::kWhatIf) std::erase(readable, madeByThisRun);
    needed = BackupsARestoreNeeds(profileName, *request.tag, readable, *administration);
  }
  for (const Doomed& backup : toDelete) {
    if (backup.isDefault) {
      report.Report(events::BackupKeptDefault{.profile = profileName, .backup = backup.name});
      continue;
    }
    if (needed.contains(backup.name)) {
      report.Report(events::BackupKeptRestorable{.profile = profileName, .backup = backup.name});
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
