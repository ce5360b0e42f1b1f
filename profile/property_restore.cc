#include "profile/property_restore.h"

#include "common/console_output.h"
#include "common/run_outcome.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/unique_interface.h"
#include "profile/backup_search.h"
#include "profile/exchange_account_walk.h"
#include "profile/profile_names.h"
#include "profile/property_lookup.h"
#include "profile/property_value_rendering.h"
#include "profile/service_section_opener.h"

namespace {

// The backups that could be opened, newest first, given back in the reverse order of opening.
class BackupServices {
 public:
  BackupServices() = default;
  BackupServices(const BackupServices&) = delete;
  BackupServices& operator=(const BackupServices&) = delete;
  ~BackupServices() {
    while (!opened_.empty()) opened_.pop_back();
  }

  // Opens each backup with AdminServices, in the order given. Without a profile administration
  // object none can be opened, and each is reported with the code that gave none.
  void Open(IProfAdmin* profileAdmin, HRESULT adminResult, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      UniqueInterface<IMsgServiceAdmin> serviceAdmin;
      const HRESULT hr = profileAdmin == nullptr ? adminResult
                                                 : profileAdmin->AdminServices(const_cast<LPSTR>(name.c_str()),
                                                                               nullptr, 0, 0, serviceAdmin.Out());
      if (hr < 0 || !serviceAdmin) {
        NoteFailure();
        PrintOutput("Could not open backup %s (0x%08X)\n", name.c_str(), static_cast<unsigned>(hr));
        continue;
      }
      opened_.push_back({name, std::move(serviceAdmin)});
    }
  }

  const std::vector<OpenBackup>& Opened() const { return opened_; }

 private:
  std::vector<OpenBackup> opened_;
};

class RestoreInAccount final : public ExchangeAccountAction {
 public:
  RestoreInAccount(ULONG propertyTag, const std::vector<OpenBackup>& backups)
      : propertyTag_(propertyTag), backups_(backups) {}
  void OnAccount(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) const override {
    RestoreAccountSection(serviceAdmin, sectionUid, propertyTag_, backups_);
  }

 private:
  ULONG propertyTag_;
  const std::vector<OpenBackup>& backups_;
};

// Copies the backup's value into the live section: the one value, no problem array, and no
// SaveChanges, as for a delete.
HRESULT RestoreFrom(IProfSect* live, const OpenBackup& backup, const PropertyRead& held) {
  PrintOutput("\tFound in backup %s\n", backup.name.c_str());
  ShowPropertyValue(held.first);
  PrintOutput("\n");
  PrintOutput("\tRestoring Property\n");
  const HRESULT hr = live->SetProps(1, const_cast<SPropValue*>(held.first), nullptr);
  if (hr >= 0) {
    PrintOutput("\t\tSucceeded in restoring property.\n");
  } else {
    NoteFailure();
    PrintOutput("\t\tFailed to restore property.\n");
  }
  return hr;
}

// Tries the backups in order; the first whose section holds the property is restored from.
HRESULT RestoreFromFirstHolder(IProfSect* live, MAPIUID* sectionUid, ULONG propertyTag,
                               const std::vector<OpenBackup>& backups, HRESULT liveResult) {
  for (const OpenBackup& backup : backups) {
    // Read-only: no MAPI_MODIFY, neither on the forced attempt nor on the fallback.
    UniqueInterface<IProfSect> section;
    const HRESULT opened = OpenServiceSectionForced(backup.serviceAdmin.get(), sectionUid, nullptr, 0, section.Out());
    // A backup without this account's section (or refusing it) is passed over.
    if (opened < 0 || !section) continue;

    const PropertyRead held = ReadProperty(section.get(), propertyTag);  // freed before the release
    if (held.answer == PropertyAnswer::kLocated) return RestoreFrom(live, backup, held);
    // Not found, or a value under another tag, is not the property: passed over without a line.
    // A failed read or another error value is reported.
    if (held.answer == PropertyAnswer::kErrorValue || held.result < 0) {
      NoteFailure();
      PrintOutput("\tCould not read backup %s. Error (0x%x)\n", backup.name.c_str(),
                  static_cast<unsigned>(UnreadCode(held)));
    }
  }
  PrintOutput("\tThis property is in no backup of this account.\n");
  return liveResult;
}

}  // namespace

HRESULT RestoreAccountSection(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid, ULONG propertyTag,
                              const std::vector<OpenBackup>& backups) {
  UniqueInterface<IProfSect> section;
  const HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, MAPI_MODIFY, section.Out());
  if (hr < 0 || !section) {
    NoteFailure();
    return hr;
  }

  const PropertyRead live = ReadProperty(section.get(), propertyTag);  // freed before the release
  switch (live.answer) {
    case PropertyAnswer::kLocated:
      PrintOutput("\tThe property is present; left as it is.\n");
      return live.result;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(live);
      return live.result;
    case PropertyAnswer::kNotFound:
      break;
  }
  return RestoreFromFirstHolder(section.get(), sectionUid, propertyTag, backups, live.result);
}

void RestorePropertyFromBackups(const char* profileName, ULONG propertyTag) {
  try {
    std::vector<std::string> backupNames;
    {
      // The profile table is read, and given back, before anything is opened.
      std::vector<std::string> names;
      ReadProfileNames(names);
      backupNames = BackupsOfProfile(profileName, names);
    }
    NoteBackupsOfProfile(backupNames.size());
    if (backupNames.empty()) {
      PrintOutput("No backup of this profile found\n");
      return;
    }
    PrintOutput("Backups of this profile: %lu\n", static_cast<unsigned long>(backupNames.size()));
    PrintOutput("\n");

    // Declared in the order obtained, so that they are given back in reverse: the backups'
    // services (the last opened first), then the profile administration object.
    UniqueInterface<IProfAdmin> profileAdmin;
    const HRESULT hr = MAPIAdminProfiles(0, profileAdmin.Out());
    BackupServices backups;
    backups.Open(hr < 0 ? nullptr : profileAdmin.get(), hr, backupNames);
    const RestoreInAccount restore(propertyTag, backups.Opened());
    WalkExchangeAccounts(profileName, restore);
  } catch (...) {
    NoteFailure();  // out of memory: the restore stops where it is
  }
}
