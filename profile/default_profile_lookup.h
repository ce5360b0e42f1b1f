// Finds the name of the default messaging profile.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "profile/profile_table.h"

struct DefaultProfileLookup {
  // The one profile flagged as the default, byte for byte as the profile table gives it; absent
  // when no single default profile with a name can be read.
  std::optional<std::string> name;
  // Where the table could not be read.
  std::optional<ProfileTableFailure> failure;
  // The rows flagged as the default that the query gave.
  unsigned long defaultRows = 0;
};

// Reads the profile table for the rows flagged as the default. Prints and reports nothing.
DefaultProfileLookup LookUpDefaultProfile();
