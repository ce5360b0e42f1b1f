#include "profile/profile_backup.h"

#include <cstdio>
#include <ctime>

#include "profile/profile_administration.h"
#include "profile/profile_name.h"
#include "profile/profile_table.h"

namespace {

// True when the profile table holds a profile of that name.
bool ProfileExists(const std::string& name) { return TableSpelling(ReadProfileTable({}), name).has_value(); }

// Returns once the clock has passed that second.
void WaitForSecondAfter(__time64_t second) {
  while (_time64(nullptr) <= second) Sleep(20);
}

std::string BackupNameAt(const std::string& profileName, __time64_t calendarTime) {
  return profileName + kBackupInfix + FormatBackupStampAt(calendarTime);
}

}  // namespace

bool IsProfileBackup(const std::string& profileName) {
  return FindInProfileName(profileName, kBackupInfix) != std::string_view::npos;
}

std::string FormatStampFields(int year, int month, int day, int hour, int minute, int second) {
  // At most 6 * 11 + 5 = 71 characters and the NUL, which fits.
  char stamp[80];  // six numbers of up to eleven characters each, and five separators
  std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d-%02d:%02d:%02d", year, month, day, hour, minute, second);
  return stamp;
}

std::string FormatBackupStampAt(__time64_t calendarTime) {
  const tm* local = _localtime64(&calendarTime);
  if (local == nullptr) return {};
  // tm counts years from 1900 and months from 0: 126 and 2 give 2026 and 03.
  return FormatStampFields(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour,
                           local->tm_min, local->tm_sec);
}

std::string FormatBackupStamp() { return FormatBackupStampAt(_time64(nullptr)); }

std::string BackupNameFor(const std::string& profileName) {
  return BackupNameAt(profileName, _time64(nullptr));
}

ProfileBackup MakeProfileBackup(RunReport& report, const std::string& profileName) {
  report.Report(events::BackupStart{.profile = profileName});
  ProfileAdministration administration = ProfileAdministration::Obtain();
  // A backup not made, for whatever reason, is a failure of the run.
  if (!administration.Available()) {
    report.Report(events::BackupUnavailable{.profile = profileName, .code = administration.Code()});
    return {.name = {}, .code = administration.Code()};
  }

  const auto copyTo = [&](std::string& backupName) {
    return administration.Call([&](IProfAdmin* profileAdmin) {
      return profileAdmin->CopyProfile(const_cast<LPSTR>(profileName.c_str()), nullptr, backupName.data(), 0,
                                       0);
    });
  };
  const __time64_t now = _time64(nullptr);
  std::string backupName = BackupNameAt(profileName, now);
  HRESULT hr = copyTo(backupName);
  // Another run has taken this second's name: the next second's is this run's.
  if (hr < 0 && ProfileExists(backupName)) {
    WaitForSecondAfter(now);
    backupName = BackupNameFor(profileName);
    hr = copyTo(backupName);
  }
  if (hr < 0) {
    report.Report(events::BackupRefused{.profile = profileName, .code = hr});
    return {.name = {}, .code = hr};
  }
  report.Report(events::BackedUp{.profile = profileName, .backup = backupName});
  return {.name = std::move(backupName), .code = hr};
}
