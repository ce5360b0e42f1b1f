#include "app/profile_run.h"

#include <algorithm>

#include "loader/provider_binding.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "profile/account_property_listing.h"
#include "profile/backup_housekeeping.h"
#include "profile/default_profile_lookup.h"
#include "profile/exchange_account_scan.h"
#include "profile/profile_backup.h"
#include "profile/property_restore.h"

namespace {

// "No profile found", with the profile table's failure where it could not be read, else with the
// default lookup's default rows and, where none was the default, the table's profiles.
void ReportNoProfile(RunReport& report, bool read, HRESULT result, ULONG defaultRows = 0,
                     size_t profiles = 0) {
  report.Report({.kind = RunEventKind::kNoProfile,
                 .code = read ? S_OK : result,
                 .count = defaultRows,
                 .profileCount = static_cast<unsigned long>(profiles),
                 .step = read ? FailedStep::kNone : FailedStep::kProfileTable});
}

// The profiles of the table, asked only where the default lookup found none flagged, so that the
// report can tell an empty table from one without a default.
size_t ProfilesWithoutDefault(const DefaultProfileLookup& lookup) {
  if (!lookup.read || lookup.defaultRows != 0) return 0;
  return ReadProfileNames().names.size();
}

void RunOnEveryProfile(RunReport& report, const RunOptions& options) {
  // The housekeeping needs the default-profile flag: then the one read asks for it too.
  RunProfileTable table(options.keepBackups != 0);
  const ProfileTableRead& read = table.Get();
  // The names are copied, and the profile table given back, before the first profile.
  const std::vector<std::string> profiles = ProfilesToExamine(read);
  if (profiles.empty()) {
    ReportNoProfile(report, read.read, read.result);
  } else {
    RunOnProfiles(report, profiles, options, table);
  }
}

void RunOnOneProfile(RunReport& report, RunOptions& options, DefaultProfileLookup& lookup) {
  if (!options.profileName) {
    lookup = LookUpDefaultProfile();
    if (!lookup.name.empty()) options.profileName = lookup.name;
  }
  if (!options.profileName) {
    ReportNoProfile(report, lookup.read, lookup.result, lookup.defaultRows, ProfilesWithoutDefault(lookup));
    return;
  }
  RunProfileTable table(options.keepBackups != 0);
  RunOnProfile(report, options.profileName->c_str(), options, table);
}

}  // namespace

void RunTool(RunReport& report, RunOptions& options) {
  report.Report({.kind = RunEventKind::kBanner});
  const HRESULT hr = MAPIInitialize(nullptr);
  if (hr < 0) {
    report.Report(
        {.kind = RunEventKind::kMapiFailed,
         .code = hr,
         .step = PeekProviderModule() == nullptr ? FailedStep::kProviderModule : FailedStep::kNone});
    return;
  }
  // The looked-up name lives here until after MAPIUninitialize.
  DefaultProfileLookup lookup;
  try {
    if (options.allProfiles) {
      RunOnEveryProfile(report, options);
    } else {
      RunOnOneProfile(report, options, lookup);
    }
  } catch (...) {
    // Out of memory: the run stops where it is.
    report.Report({.kind = RunEventKind::kProfileUnread,
                   .code = MAPI_E_NOT_ENOUGH_MEMORY,
                   .step = FailedStep::kOutOfMemory});
  }
  MAPIUninitialize();
}

void RunOnProfile(RunReport& report, const char* profileName, const RunOptions& options,
                  RunProfileTable& table) {
  report.Report({.kind = RunEventKind::kProfileStart, .profile = profileName});
  if (options.listProperties) {
    report.Report({.kind = RunEventKind::kListStart});
    ListExchangeAccounts(report, profileName);
    return;
  }
  if (options.keepBackups && !options.deleteProperty) {
    KeepNewestBackups(report, profileName, options.keepCount, table);
    return;
  }
  report.Report({.kind = RunEventKind::kPropertyHeader, .tag = options.propertyTag});
  if (options.restoreProperty) {
    RestorePropertyFromBackups(report, profileName, options.propertyTag, table.Get());
    return;
  }
  std::string backup;
  if (options.deleteProperty) {
    // The delete goes ahead whatever the backup's outcome.
    backup = MakeProfileBackup(report, profileName);
    if (!backup.empty()) table.NoteAdded(backup);
    report.Report({.kind = RunEventKind::kDeleteAnnounced});
  }
  report.Report({.kind = RunEventKind::kWalkStart});
  ExamineExchangeAccounts(report, profileName, options.propertyTag, options.deleteProperty);
  if (options.keepBackups) {
    report.Report({.kind = RunEventKind::kHousekeepingStart});
    // Without this run's backup the older ones may be the only copies left: none is deleted.
    if (backup.empty()) {
      report.Report({.kind = RunEventKind::kBackupsUntouched});
    } else {
      KeepNewestBackups(report, profileName, options.keepCount, table, backup);
    }
  }
}

void RunOnProfiles(RunReport& report, const std::vector<std::string>& profileNames, const RunOptions& options,
                   RunProfileTable& table) {
  for (size_t i = 0; i < profileNames.size(); ++i) {
    if (i != 0) report.Report({.kind = RunEventKind::kProfileSeparator});
    RunOnProfile(report, profileNames[i].c_str(), options, table);
  }
}

std::vector<std::string> ProfilesToExamine(const ProfileTableRead& table) {
  try {
    std::vector<std::string> names = table.names;
    // A backup is never examined: a delete over every profile must leave the backups as they are.
    names.erase(std::remove_if(names.begin(), names.end(), IsProfileBackup), names.end());
    return names;
  } catch (...) {
    return {};  // out of memory
  }
}
