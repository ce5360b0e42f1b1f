#include "app/profile_run.h"

#include <algorithm>

#include "loader/provider_binding.h"
#include "messaging/functions.h"
#include "profile/account_property_listing.h"
#include "profile/backup_housekeeping.h"
#include "profile/default_profile_lookup.h"
#include "profile/exchange_account_scan.h"
#include "profile/profile_backup.h"
#include "profile/property_restore.h"

namespace {

// Starts the messaging subsystem for the run and stops it when the run ends, on every path.
class MessagingSession {
 public:
  MessagingSession() : result_(MAPIInitialize(nullptr)) {}
  MessagingSession(const MessagingSession&) = delete;
  MessagingSession& operator=(const MessagingSession&) = delete;
  ~MessagingSession() {
    if (result_ >= 0) MAPIUninitialize();
  }
  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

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

}  // namespace

void RunTool(RunReport& report, const RunOptions& options) {
  report.Report(events::Banner{});
  const MessagingSession session;
  if (session.Result() < 0) {
    report.Report(
        events::MapiFailed{.code = session.Result(), .noProvider = PeekProviderModule() == nullptr});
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
    KeepNewestBackups(report, profileName, options.keepCount, table);
    return;
  }
  report.Report(events::PropertyHeader{.tag = options.propertyTag});
  if (options.restoreProperty) {
    RestorePropertyFromBackups(report, profileName, options.propertyTag, table.Get());
    return;
  }
  std::string backup;
  if (options.deleteProperty) {
    // The delete goes ahead whatever the backup's outcome.
    backup = MakeProfileBackup(report, profileName);
    if (!backup.empty()) table.NoteAdded(backup);
    report.Report(events::DeleteAnnounced{});
  }
  report.Report(events::WalkStart{});
  ExamineExchangeAccounts(report, profileName, options.propertyTag, options.deleteProperty);
  if (options.keepBackups) {
    report.Report(events::HousekeepingStart{});
    // Without this run's backup the older ones may be the only copies left: none is deleted.
    if (backup.empty()) {
      report.Report(events::BackupsUntouched{});
    } else {
      KeepNewestBackups(report, profileName, options.keepCount, table, backup);
    }
  }
}

std::vector<std::string> ProfilesToExamine(const ProfileTable& table) {
  std::vector<std::string> names = NamedProfiles(table);
  // A backup is never examined: a delete over every profile must leave the backups as they are.
  std::erase_if(names, IsProfileBackup);
  return names;
}
