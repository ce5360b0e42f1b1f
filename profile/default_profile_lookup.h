// Finds the name of the default messaging profile.
#pragma once

#include <string>

// The name of the one profile flagged as the default, byte for byte as the profile table gives
// it, or an empty string when no single default profile can be read. Prints nothing; a profile
// table that cannot be read (rather than one without a default) is noted as a failure of the run.
std::string LookUpDefaultProfile();
