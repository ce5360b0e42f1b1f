// korvane: locates, and on request deletes, one property in the Exchange Global Profile section
// of every Exchange account of a messaging profile (or of every profile), or lists every
// property of those sections. The exit status is 0 on every path; every outcome is reported on
// standard output.
#include <cstdio>
#include <string>
#include <vector>

#include "app/parse_arguments.h"
#include "app/print_usage.h"
#include "app/profile_run.h"
#include "app/run_options.h"
#include "common/console_output.h"
#include "messaging/functions.h"
#include "profile/default_profile_lookup.h"

int main(int argc, char* argv[]) {
  RunOptions options;
  if (!ParseArguments(argc, argv, &options)) {
    PrintUsage();
    return 0;
  }

  PrintOutput("Korvane Tool\n");
  HRESULT hr = MAPIInitialize(nullptr);
  if (hr < 0) {
    PrintOutput("Error initializing MAPI. HRESULT = 0x%08X\n", static_cast<unsigned>(hr));
    return 0;
  }

  if (options.allProfiles) {
    // The names are copied, and the profile table given back, before the first profile.
    const std::vector<std::string> profiles = ProfilesToExamine();
    if (profiles.empty()) {
      PrintOutput("No profile found\n");
    } else {
      RunOnProfiles(profiles, options);
    }
    MAPIUninitialize();
    return 0;
  }

  // The looked-up name lives here until after MAPIUninitialize.
  std::string defaultProfile;
  if (options.profileName == nullptr) {
    defaultProfile = LookUpDefaultProfile();
    if (!defaultProfile.empty()) options.profileName = defaultProfile.c_str();
  }
  if (options.profileName == nullptr) {
    PrintOutput("No profile found\n");
    MAPIUninitialize();
    return 0;
  }

  RunOnProfile(options.profileName, options);
  MAPIUninitialize();
  return 0;
}
