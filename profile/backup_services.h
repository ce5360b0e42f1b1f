// The services of a profile's backups, opened for reading their sections: the restore reads the
// property from them, the housekeeping finds the backups a restore needs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <optional>

#include "common/function_ref.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "messaging/unique_interface.h"
#include "profile/account_section.h"
#include "profile/profile_administration.h"
#include "profile/property_lookup.h"

// One backup profile whose services are open.
struct OpenBackup {
  std::string name;
  UniqueInterface<IMsgServiceAdmin> serviceAdmin;
};

using BackupUnopenedVisit = FunctionRef<void(const std::string& backup, HRESULT code)>;

// The backups that could be opened, in the order given, given back in the reverse order of
// opening.
class BackupServices {
 public:
  BackupServices() = default;
  BackupServices(const BackupServices&) = delete;
  BackupServices& operator=(const BackupServices&) = delete;
  ~BackupServices() {
    while (!opened_.empty()) opened_.pop_back();
  }

  // Opens each backup with AdminServices, in the order given; one that cannot be opened is
  // handed to unopened and left out.
  void Open(ProfileAdministration& administration, const std::vector<std::string>& names,
            BackupUnopenedVisit unopened);

  const std::vector<OpenBackup>& Opened() const { return opened_; }

 private:
  std::vector<OpenBackup> opened_;
};

// The backup that a restore of one account takes the property from, with its section and its
// read of the property (the read's buffer given back before the section).
struct BackupHolding {
  const OpenBackup* backup;
  AccountSection section;
  PropertyRead held;
};

using BackupUnreadVisit = FunctionRef<void(const OpenBackup& backup, const PropertyRead& read)>;

// The first of the backups, in order, whose section of that UID holds the property; none where no
// backup does. A backup without the section (or refusing it), or without the property, is passed
// over; one whose read fails or gives another error value is handed to `unread` and passed over.
// The sections are opened read-only.
std::optional<BackupHolding> FirstBackupHolding(const std::vector<OpenBackup>& backups, MAPIUID* sectionUid,
                                                ULONG propertyTag, BackupUnreadVisit unread);
