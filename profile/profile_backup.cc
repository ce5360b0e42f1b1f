#include "profile/profile_backup.h"

#include <cstdio>
#include <ctime>

#include "common/console_output.h"
#include "common/run_outcome.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"

bool IsProfileBackup(const std::string& profileName) {
  return profileName.find(kBackupInfix) != std::string::npos;
}

std::string FormatStampFields(int year, int month, int day, int hour, int minute, int second) {
  char stamp[80];  // six numbers of up to eleven characters each, and five separators
  std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d-%02d:%02d:%02d", year, month, day, hour, minute, second);
  try {
    return stamp;
  } catch (...) {
    return {};  // out of memory
  }
}

std::string FormatBackupStampAt(__time64_t calendarTime) {
  const tm* local = _localtime64(&calendarTime);
  if (local == nullptr) return {};
  return FormatStampFields(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour,
                           local->tm_min, local->tm_sec);
}

std::string FormatBackupStamp() { return FormatBackupStampAt(_time64(nullptr)); }

void MakeProfileBackup(const char* profileName) {
  PrintOutput("Backing up profile %s\n", profileName);
  UniqueInterface<IProfAdmin> profileAdmin;
  // A backup not made, for whatever reason, is a failure of the run; the delete goes ahead.
  if (MAPIAdminProfiles(0, profileAdmin.Out()) < 0 || !profileAdmin) {
    NoteFailure();
    return;
  }

  std::string backupName;
  try {
    backupName = std::string(profileName) + kBackupInfix + FormatBackupStamp();
  } catch (...) {
    NoteFailure();  // out of memory: no copy is asked for
    return;
  }
  const HRESULT hr = profileAdmin->CopyProfile(const_cast<LPSTR>(profileName), nullptr,
                                               backupName.data(), 0, 0);
  if (hr < 0) {
    NoteFailure();
    PrintOutput("Profile backup failed 0x%08X\n", static_cast<unsigned>(hr));
  } else {
    PrintOutput("Profile backed up to %s\n", backupName.c_str());
  }
}
