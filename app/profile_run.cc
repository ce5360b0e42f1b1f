#include "app/profile_run.h"

#include <algorithm>

#include "common/console_output.h"
#include "profile/account_property_listing.h"
#include "profile/exchange_account_scan.h"
#include "profile/profile_backup.h"
#include "profile/profile_names.h"
#include "profile/property_restore.h"

void RunOnProfile(const char* profileName, const RunOptions& options) {
  PrintOutput("Profile: %s\n", profileName);
  if (options.listProperties) {
    PrintOutput("\n");
    ListExchangeAccounts(profileName);
    return;
  }
  PrintOutput("Property: 0x%08X\n", static_cast<unsigned>(options.propertyTag));
  if (options.restoreProperty) {
    RestorePropertyFromBackups(profileName, options.propertyTag);
    return;
  }
  if (options.deleteProperty) {
    // The delete goes ahead whatever the backup's outcome; the backup reports it.
    MakeProfileBackup(profileName);
    PrintOutput("\tDeleting Property\n");
  }
  PrintOutput("\n");
  ExamineExchangeAccounts(profileName, options.propertyTag, options.deleteProperty);
}

void RunOnProfiles(const std::vector<std::string>& profileNames, const RunOptions& options) {
  for (size_t i = 0; i < profileNames.size(); ++i) {
    if (i != 0) PrintOutput("\n");
    RunOnProfile(profileNames[i].c_str(), options);
  }
}

std::vector<std::string> ProfilesToExamine() {
  std::vector<std::string> names;
  if (ReadProfileNames(names) < 0) return {};
  // A backup is never examined: a delete over every profile must leave the backups as they are.
  names.erase(std::remove_if(names.begin(), names.end(), IsProfileBackup), names.end());
  return names;
}
