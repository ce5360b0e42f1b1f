// Keeps the newest backups of a profile and deletes the older ones.
#pragma once

#include <string>

#include "profile/operation.h"
#include "profile/profile_table.h"
#include "report/run_event.h"

// The housekeeping operation: finds the profile's backups in the run's profile table (read with
// the default-profile flag, and given back before anything is deleted), keeps the newest
// request.keepCount and deletes the others with IProfAdmin::DeleteProfile, oldest first; a
// backup that is the default profile is kept. The profile itself is never opened. Deleted
// backups are taken out of the run's table. madeByThisRun, the backup a delete run has just made
// (empty for none), counts as the newest whatever its stamp, so that a clock set back never
// deletes it. A what-if deletes nothing, and reports what would be deleted as such, with the
// counts of the real run. With a tag, a backup that would be deleted is kept where a restore of
// that property needs it: for an Exchange account whose live section (read-only) lacks the
// property, the newest backup whose section of the same UID holds it. In a what-if after a
// delete, what the run would delete counts as lacking, and the backup it would make as the
// newest.
void KeepNewestBackups(RunReport& report, const std::string& profileName, const HousekeepingRequest& request,
                       RunProfileTable& table, const std::string& madeByThisRun);
