// Finds the backups of one profile among the names of the profile table, newest first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// A backup's time stamp as its six numbers: year, month, day, hour, minute, second.
using BackupStamp = std::array<int, 6>;

// The six numbers of a stamp that the backup's format writes back as the very same text
// ("2026-03-05-09:07:02"); nothing for any other text ("2026-3-5-9:7:2", a trailing blank).
std::optional<BackupStamp> ReadBackupStamp(const std::string& text);

// The names that are backups of the profile: the profile's name, then "-KorvaneBackup-" (both
// compared as profile names are, so that an earlier "work-KorvaneBackup-..." is one of "Work"),
// then a stamp as ReadBackupStamp reads it. Ordered newest first by the
// stamp's numbers; backups of the same stamp keep the order of names.
std::vector<std::string> BackupsOfProfile(const std::string& profileName,
                                          const std::vector<std::string>& names);
