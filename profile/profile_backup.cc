#include "profile/profile_backup.h"

#include <cstdio>
#include <ctime>

#include "profile/profile_administration.h"

bool IsProfileBackup(const std::string& profileName) {
  return profileName.find(kBackupInfix) != std::string::npos;
}

std::string FormatStampFields(int year, int month, int day, int hour, int minute, int second) {
  char stamp[80];  // six numbers of up to eleven characters each, and five separators
  std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d-%02d:%02d:%02d", year, month, day, hour, minute, second);
  return stamp;
}

std::string FormatBackupStampAt(__time64_t calendarTime) {
  const tm* local = _localtime64(&calendarTime);
  if (local == nullptr) return {};
  return FormatStampFields(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour,
                           local->tm_min, local->tm_sec);
}

std::string FormatBackupStamp() { return FormatBackupStampAt(_time64(nullptr)); }

std::string BackupNameFor(const std::string& profileName) {
  return profileName + kBackupInfix + FormatBackupStamp();
}

ProfileBackup MakeProfileBackup(RunReport& report, const std::string& profileName) {
  report.Report(events::BackupStart{.profile = profileName});
  ProfileAdministration administration = ProfileAdministration::Obtain();
  // A backup not made, for whatever reason, is a failure of the run.
  if (!administration.Available()) {
    report.Report(events::BackupUnavailable{.profile = profileName, .code = administration.Code()});
    return {.name = {}, .code = administration.Code()};
  }

  std::string backupName = BackupNameFor(profileName);
  const HRESULT hr = administration.Call([&](IProfAdmin* profileAdmin) {
    return profileAdmin->CopyProfile(const_cast<LPSTR>(profileName.c_str()), nullptr, backupName.data(), 0,
                                     0);
  });
  if (hr < 0) {
    report.Report(events::BackupRefused{.profile = profileName, .code = hr});
    return {.name = {}, .code = hr};
  }
  report.Report(events::BackedUp{.profile = profileName, .backup = backupName});
  return {.name = std::move(backupName), .code = hr};
}
