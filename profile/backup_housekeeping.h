// Keeps the newest backups of a profile and deletes the older ones.
#pragma once

#include <string>

#include "profile/profile_table.h"
#include "report/run_event.h"

// Finds the profile's backups in the run's profile table (read with the default-profile flag,
// and given back before anything is deleted), keeps the newest keepCount and deletes the others
// with IProfAdmin::DeleteProfile, oldest first; a backup that is the default profile is kept.
// The profile itself is never opened. Deleted backups are taken out of the run's table.
// madeByThisRun, the backup a delete run has just made, counts as the newest whatever its stamp,
// so that a clock set back never deletes it. whatIf: nothing is deleted, and what would be is
// reported as such, with the counts of the real run.
void KeepNewestBackups(RunReport& report, const std::string& profileName, unsigned long keepCount,
                       RunProfileTable& table, const std::string& madeByThisRun = {}, bool whatIf = false);
