// Copies a profile to a backup profile named with the local date and time.
#pragma once

#include <string>

#include <ctime>

#include "report/run_event.h"

// What a backup's name carries between the profile's name and the time stamp.
inline constexpr char kBackupInfix[] = "-KorvaneBackup-";

struct ProfileBackup {
  std::string name;     // the backup's name; empty when none was made
  HRESULT code = S_OK;  // where none was made, the code of the step that failed
};

// Copies the profile to BackupNameFor(profileName) and reports the outcome. Where the copy fails
// because a profile of the backup's name exists (another run made it this second), it waits for
// the next second and copies under that second's name; only that second failure is reported.
ProfileBackup MakeProfileBackup(RunReport& report, const std::string& profileName);

// "<name>-KorvaneBackup-<stamp>", the stamp of the local time now.
std::string BackupNameFor(const std::string& profileName);

// True when the name is that of a backup this tool made: it holds "-KorvaneBackup-", in any
// case.
bool IsProfileBackup(const std::string& profileName);

// The stamp of these six numbers: "%d-%02d-%02d-%02d:%02d:%02d", the year in full.
std::string FormatStampFields(int year, int month, int day, int hour, int minute, int second);

// The local time now as "year-MM-DD-hh:mm:ss", the year in full.
std::string FormatBackupStamp();

// The same stamp for a given calendar time (seconds since 1970, universal time), converted to
// local time; empty when the time cannot be converted.
std::string FormatBackupStampAt(__time64_t calendarTime);
