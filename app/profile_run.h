// What one run does with each profile it covers, from the "Profile: " line on.
#pragma once

#include <string>
#include <vector>

#include "app/run_options.h"

// Prints the profile's header lines, backs it up first in a delete run, and then locates (and
// on request deletes) the property in each of its Exchange accounts, restores it from the
// profile's backups, or lists their sections.
void RunOnProfile(const char* profileName, const RunOptions& options);

// RunOnProfile for each name in order, with one empty line between two profiles.
void RunOnProfiles(const std::vector<std::string>& profileNames, const RunOptions& options);

// The names of the profile table that a run over every profile covers: all of them, in table
// order, except this tool's own backups. Empty when there is none or the table cannot be read.
std::vector<std::string> ProfilesToExamine();
