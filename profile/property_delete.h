// Deletes one property in every Exchange account of a profile, after backing the profile up.
#pragma once

#include <string>

#include "profile/operation.h"
#include "profile/profile_table.h"
#include "report/run_event.h"

// The delete operation, from after the "Profile: " line. It first looks, read-only: where no
// account whose section opens holds the property there is nothing to back up or delete, and the
// accounts are shown as a locate run shows them. Otherwise it backs the profile up (a what-if
// names the backup it would make) and deletes the property in each account; a backup not made
// leaves the profile as it is unless asked to go ahead without one. With a keep count the
// housekeeping of the property follows, counting this run's backup as the newest; without one
// made, none is deleted.
void DeleteProperty(RunReport& report, const std::string& profileName, const DeleteRequest& request,
                    RunProfileTable& table);
