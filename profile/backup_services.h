// The services of a profile's backups, opened for reading their sections: the restore reads the
// property from them, the housekeeping finds the backups a restore needs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/function_ref.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "profile/profile_administration.h"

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
