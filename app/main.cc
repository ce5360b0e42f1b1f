// korvane: locates, and on request deletes or restores from the profile's backups, one property
// in the Exchange Global Profile section of every Exchange account of a messaging profile (or of
// every profile), or lists every property of those sections. Every outcome is reported on
// standard output; the exit status is 0 on every path unless -e asks for it to tell the outcome.
#include <cstdio>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/parse_arguments.h"
#include "app/print_usage.h"
#include "app/profile_run.h"
#include "app/run_options.h"
#include "common/console_output.h"
#include "common/run_outcome.h"
#include "messaging/functions.h"
#include "profile/default_profile_lookup.h"

int main(int argc, char* argv[]) {
  RunOptions options;
  if (!ParseArguments(argc, argv, &options)) {
    PrintUsage();
    return UsageExitStatus(argc, argv);
  }

  PrintOutput("Korvane Tool\n");
  HRESULT hr = MAPIInitialize(nullptr);
  if (hr < 0) {
    PrintOutput("Error initializing MAPI. HRESULT = 0x%08X\n", static_cast<unsigned>(hr));
    NoteFailure();
    return ExitStatus(options, NotedOutcome());
  }

  if (options.allProfiles) {
    // The names are copied, and the profile table given back, before the first profile.
    const std::vector<std::string> profiles = ProfilesToExamine();
    if (profiles.empty()) {
      PrintOutput("No profile found\n");
      NoteNoProfile();
    } else {
      RunOnProfiles(profiles, options);
    }
    MAPIUninitialize();
    return ExitStatus(options, NotedOutcome());
  }

  // The looked-up name lives here until after MAPIUninitialize.
  std::string defaultProfile;
  if (options.profileName == nullptr) {
    defaultProfile = LookUpDefaultProfile();
    if (!defaultProfile.empty()) options.profileName = defaultProfile.c_str();
  }
  if (options.profileName == nullptr) {
    PrintOutput("No profile found\n");
    NoteNoProfile();
    MAPIUninitialize();
    return ExitStatus(options, NotedOutcome());
  }

  RunOnProfile(options.profileName, options);
  MAPIUninitialize();
  return ExitStatus(options, NotedOutcome());
}
