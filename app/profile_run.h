// What one run does, from the banner on, and with each profile it covers.
#pragma once

#include <string>
#include <vector>

#include "app/run_options.h"
#include "common/run_report.h"
#include "profile/profile_names.h"

// The whole run: starts the messaging subsystem, chooses the profile (or every profile), runs on
// each and stops the subsystem, reporting every step and outcome. Without -p the options' profile
// name becomes the looked-up default profile's.
void RunTool(RunReport& report, RunOptions& options);

// Reports the profile's header, backs it up first in a delete run, and then locates (and on
// request deletes) the property in each of its Exchange accounts, restores it from the profile's
// backups, or lists their sections; with -k it then keeps the newest backups and deletes the
// older ones (after a delete run only when that run made one), or does that alone. The run's one read of the
// profile table is made here when this profile is the first to need it.
void RunOnProfile(RunReport& report, const char* profileName, const RunOptions& options,
                  RunProfileTable& table);

// RunOnProfile for each name in order, with a separator between two profiles.
void RunOnProfiles(RunReport& report, const std::vector<std::string>& profileNames, const RunOptions& options,
                   RunProfileTable& table);

// The names of the profile table that a run over every profile covers: all of them, in table
// order, except this tool's own backups. Empty when there is none or the table could not be read.
std::vector<std::string> ProfilesToExamine(const ProfileTableRead& table);
