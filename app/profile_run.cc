#include "app/profile_run.h"

#include "app/mail_client_process.h"
#include "common/unique_resource.h"
#include "loader/provider_binding.h"
#include "messaging/functions.h"
#include "profile/account_property_listing.h"
#include "profile/backup_housekeeping.h"
#include "profile/default_profile_lookup.h"
#include "profile/exchange_account_scan.h"
#include "profile/profile_backup.h"
#include "profile/property_presence.h"
#include "profile/property_restore.h"

namespace {

// The messaging subsystem started for the run (MAPIInitialize's result), stopped when the run
// ends, on every path; a start that failed is not stopped.
struct MessagingSessionTraits {
  using Value = HRESULT;
  static Value Empty() { return E_FAIL; }
  static bool Holds(Value result) { return result >= 0; }
  static void Close(Value) { MAPIUninitialize(); }
};
using MessagingSession = UniqueResource<MessagingSessionTraits>;

// "No profile found", with the profile table's failure where it could not be read.
void ReportNoProfile(RunReport& report, const std::optional<ProfileTableFailure>& failure,
                     unsigned long defaultRows, unsigned long profiles) {
  if (failure) {
    report.Report(events::NoProfileTableUnread{.code = failure->code});
  } else {
    report.Report(events::NoProfile{.defaultRows = defaultRows, .profiles = profiles});
  }
}

void RunOnEveryProfile(RunReport& report, const RunOptions& options, RunProfileTable& table) {
  const ProfileTable& read = table.Get();
  // The names are copied before the first profile: the housekeeping changes the run's table.
  const std::vector<std::string> profiles = ProfilesToExamine(read);
  if (profiles.empty()) {
    ReportNoProfile(report, read.failure, 0, 0);
    return;
  }
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (i != 0) report.Report(events::ProfileSeparator{});
    RunOnProfile(report, profiles[i], options, table);
  }
}

void RunOnOneProfile(RunReport& report, const RunOptions& options, RunProfileTable& table) {
  if (options.profileName) {
    RunOnProfile(report, *options.profileName, options, table);
    return;
  }
  const DefaultProfileLookup lookup = LookUpDefaultProfile();
  if (lookup.name) {
    RunOnProfile(report, *lookup.name, options, table);
    return;
  }
  // Where none was flagged, the run's read of the table tells an empty table from one without a
  // default.
  unsigned long profiles = 0;
  if (!lookup.failure && lookup.defaultRows == 0) {
    profiles = static_cast<unsigned long>(NamedProfiles(table.Get()).size());
  }
  ReportNoProfile(report, lookup.failure, lookup.defaultRows, profiles);
}

// Backs the profile up, or in a what-if names the backup it would make, and then deletes the
// property in each account; a backup not made leaves the profile as it is unless forced. Returns
// the backup made (or that would be made).
std::string BackUpAndDelete(RunReport& report, const std::string& profileName, const RunOptions& options,
                            RunProfileTable& table) {
  std::string backup;
  AccountChange change = AccountChange::kDelete;
  if (options.whatIf) {
    // A what-if assumes that the backup would be made; for the housekeeping the run's table, read
    // now, holds it as the real run's would.
    if (options.keepBackups) table.Get();
    backup = BackupNameFor(profileName);
    report.Report(events::WouldBackUp{.profile = profileName, .backup = backup});
    report.Report(events::DeleteAnnounced{});
    change = AccountChange::kWouldDelete;
  } else {
    ProfileBackup made = MakeProfileBackup(report, profileName);
    backup = std::move(made.name);
    if (!backup.empty()) {
      report.Report(events::DeleteAnnounced{});
    } else if (options.force) {
      report.Report(events::DeleteWithoutBackup{.code = made.code});
    } else {
      // Without a backup there would be no way back: the accounts are only examined.
      report.Report(events::DeleteWithheld{.code = made.code});
      change = AccountChange::kNone;
    }
  }
  if (!backup.empty()) table.NoteAdded(backup);
  report.Report(events::WalkStart{});
  ExamineExchangeAccounts(report, profileName, options.propertyTag, change);
  return backup;
}

// True when the run may go on: a delete or a restore is not made while the mail client runs,
// which may write the profile back when it closes, unless forced.
bool MayChangeProfiles(RunReport& report, const RunOptions& options) {
  if (options.whatIf || !(options.deleteProperty || options.restoreProperty)) return true;
  const std::optional<DWORD> client = FindMailClientProcess();
  if (!client) return true;
  if (!options.force) {
    report.Report(events::ClientRunning{.processId = *client});
    return false;
  }
  report.Report(events::ClientRunningForced{.processId = *client});
  return true;
}

}  // namespace

void RunTool(RunReport& report, const RunOptions& options) {
  report.Report(events::Banner{});
  if (options.whatIf) report.Report(events::WhatIfStart{});
  if (!MayChangeProfiles(report, options)) return;
  const MessagingSession session(MAPIInitialize(nullptr));
  if (!session) {
    report.Report(events::MapiFailed{.code = session.get(), .noProvider = PeekProviderModule() == nullptr});
    return;
  }
  // The housekeeping needs the default-profile flag: then the run's one read asks for it too.
  RunProfileTable table(options.keepBackups);
  if (options.allProfiles) {
    RunOnEveryProfile(report, options, table);
  } else {
    RunOnOneProfile(report, options, table);
  }
}

void RunOnProfile(RunReport& report, const std::string& profileName, const RunOptions& options,
                  RunProfileTable& table) {
  report.Report(events::ProfileStart{.profile = profileName});
  if (options.listProperties) {
    report.Report(events::ListStart{});
    ListExchangeAccounts(report, profileName);
    return;
  }
  if (options.keepBackups && !options.deleteProperty) {
    KeepNewestBackups(report, profileName, options.keepCount, table, {}, options.whatIf);
    return;
  }
  report.Report(events::PropertyHeader{.tag = options.propertyTag});
  if (options.restoreProperty) {
    RestorePropertyFromBackups(report, profileName, options.propertyTag, table.Get(), options.whatIf);
    return;
  }
  // A delete run first looks, read-only: where no account holds the property there is nothing to
  // back up or delete, and the run is a locate run.
  if (!options.deleteProperty ||
      FindPropertyInAccounts(profileName, options.propertyTag) == PropertyPresence::kAbsent) {
    report.Report(events::WalkStart{});
    ExamineExchangeAccounts(report, profileName, options.propertyTag,
                            options.whatIf ? AccountChange::kNoneReadOnly : AccountChange::kNone);
    if (options.keepBackups) {
      report.Report(events::HousekeepingStart{});
      KeepNewestBackups(report, profileName, options.keepCount, table, {}, options.whatIf);
    }
    return;
  }
  const std::string backup = BackUpAndDelete(report, profileName, options, table);
  if (options.keepBackups) {
    report.Report(events::HousekeepingStart{});
    // Without this run's backup the older ones may be the only copies left: none is deleted.
    if (backup.empty()) {
      report.Report(events::BackupsUntouched{});
    } else {
      KeepNewestBackups(report, profileName, options.keepCount, table, backup, options.whatIf);
    }
  }
}

std::vector<std::string> ProfilesToExamine(const ProfileTable& table) {
  std::vector<std::string> names = NamedProfiles(table);
  // A backup is never examined: a delete over every profile must leave the backups as they are.
  std::erase_if(names, IsProfileBackup);
  return names;
}
