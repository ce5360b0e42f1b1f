// Puts a property back, in each Exchange account of a profile where it is missing, from the
// newest backup of the profile that holds it. Nothing present is overwritten, nothing deleted.
#pragma once

#include <string>

#include "profile/operation.h"
#include "profile/profile_table.h"
#include "report/run_event.h"

// The restore operation, from after the "Profile: " line: finds the profile's backups among the
// names of the run's read of the profile table (where there is none, reports so and examines the
// accounts read-only: each holds the property, or lacks it in no backup; where the table could
// not be read, does nothing else), reports their number, opens each backup's services newest first
// (reporting one that cannot be opened), then walks the profile's accounts as the scan does and,
// where an account's section lacks the property, copies it from the first backup whose section
// of the same UID holds it. Everything obtained is given back before it returns. A what-if
// writes nothing, opens the live sections read-only, and reports what would be restored as such.
void RestoreProperty(RunReport& report, const std::string& profileName, const RestoreRequest& request,
                     const ProfileTable& profileTable);
