#include "profile/property_delete.h"

#include "profile/backup_housekeeping.h"
#include "profile/exchange_account_scan.h"
#include "profile/profile_backup.h"
#include "profile/property_presence.h"

namespace {

// Backs the profile up, or in a what-if names the backup it would make, and then deletes the
// property in each account. Returns the backup made (or that would be made), empty for none.
std::string BackUpAndDelete(RunReport& report, const std::string& profileName, const DeleteRequest& request,
                            RunProfileTable& table) {
  std::string backup;
  AccountChange change = AccountChange::kDelete;
  if (request.effect == Effect::kWhatIf) {
    backup = BackupNameFor(profileName);
    // The housekeeping counts the would-be backup among the table's, as the real run's table
    // would hold the real one: the table is read now, before the walk, to take it in.
    if (request.keepCount) table.Include(backup);
    report.Report(events::WouldBackUp{.profile = profileName, .backup = backup});
    report.Report(events::DeleteAnnounced{});
  } else {
    ProfileBackup made = MakeProfileBackup(report, profileName);
    backup = std::move(made.name);
    if (!backup.empty()) {
      report.Report(events::DeleteAnnounced{});
      table.NoteAdded(backup);
    } else if (request.force) {
      report.Report(events::DeleteWithoutBackup{.code = made.code});
    } else {
      // Without a backup there would be no way back: the accounts are only examined.
      report.Report(events::DeleteWithheld{.profile = profileName, .code = made.code});
      change = AccountChange::kNone;
    }
  }
  report.Report(events::WalkStart{});
  ExamineExchangeAccounts(report, profileName, request.tag, change, request.effect);
  return backup;
}

}  // namespace

void DeleteProperty(RunReport& report, const std::string& profileName, const DeleteRequest& request,
                    RunProfileTable& table) {
  report.Report(events::PropertyHeader{.tag = request.tag});
  std::string backup;
  if (FindPropertyInAccounts(profileName, request.tag) == PropertyPresence::kAbsent) {
    report.Report(events::WalkStart{});
    ExamineExchangeAccounts(report, profileName, request.tag, AccountChange::kNone, request.effect);
    if (!request.keepCount) return;
    report.Report(events::HousekeepingStart{});
    KeepNewestBackups(report, profileName, {.keepCount = *request.keepCount, .effect = request.effect}, table,
                      {});
    return;
  }
  backup = BackUpAndDelete(report, profileName, request, table);
  if (!request.keepCount) return;
  report.Report(events::HousekeepingStart{});
  // Without this run's backup the older ones may be the only copies left: none is deleted.
  if (backup.empty()) {
    report.Report(events::BackupsUntouched{.profile = profileName});
    return;
  }
  KeepNewestBackups(report, profileName, {.keepCount = *request.keepCount, .effect = request.effect}, table,
                    backup);
}
