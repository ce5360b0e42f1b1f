#include "profile/backup_housekeeping.h"

#include <algorithm>
#include <string>
#include <vector>

#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "profile/backup_search.h"

namespace {

bool IsDefault(const ProfileTableRead& read, const std::string& name) {
  return std::find(read.defaultNames.begin(), read.defaultNames.end(), name) != read.defaultNames.end();
}

}  // namespace

void KeepNewestBackups(RunReport& report, const char* profileName, unsigned long keepCount,
                       RunProfileTable& table, const std::string& madeByThisRun) {
  try {
    const ProfileTableRead& read = table.Get();
    if (!read.read) {
      report.Report(
          {.kind = RunEventKind::kNoBackup, .code = read.result, .step = FailedStep::kProfileTable});
      return;
    }
    std::vector<std::string> newestFirst = BackupsOfProfile(profileName, read.names);
    if (newestFirst.empty()) {
      report.Report({.kind = RunEventKind::kNoBackup});
      return;
    }
    // The delete run's own backup first, whatever its stamp says.
    const auto own = std::find(newestFirst.begin(), newestFirst.end(), madeByThisRun);
    if (!madeByThisRun.empty() && own != newestFirst.end()) std::rotate(newestFirst.begin(), own, own + 1);
    report.Report(
        {.kind = RunEventKind::kBackupsCounted, .count = static_cast<unsigned long>(newestFirst.size())});

    // Oldest first, so that a run cut short has removed the oldest; the default profile stays.
    std::vector<std::string> toDelete;
    std::vector<bool> keptAsDefault;
    for (size_t i = newestFirst.size(); i > keepCount; --i) {
      toDelete.push_back(newestFirst[i - 1]);
      keptAsDefault.push_back(IsDefault(read, newestFirst[i - 1]));
    }

    unsigned long left = static_cast<unsigned long>(newestFirst.size());
    // Obtained only when something is to be deleted, and given back at the end.
    UniqueInterface<IProfAdmin> profileAdmin;
    HRESULT admin = S_OK;
    if (std::find(keptAsDefault.begin(), keptAsDefault.end(), false) != keptAsDefault.end()) {
      admin = MAPIAdminProfiles(0, profileAdmin.Out());
    }
    for (size_t i = 0; i < toDelete.size(); ++i) {
      std::string& name = toDelete[i];
      if (keptAsDefault[i]) {
        report.Report({.kind = RunEventKind::kBackupKeptDefault, .backup = name.c_str()});
        continue;
      }
      report.Report({.kind = RunEventKind::kBackupDeleting, .backup = name.c_str()});
      // Without an administration object none can be deleted: each fails with the code that gave none.
      const HRESULT hr = admin < 0 || !profileAdmin ? admin : profileAdmin->DeleteProfile(name.data(), 0);
      if (hr < 0 || !profileAdmin) {
        report.Report({.kind = RunEventKind::kBackupDeleteFailed, .backup = name.c_str(), .code = hr});
        continue;
      }
      report.Report({.kind = RunEventKind::kBackupDeleted, .backup = name.c_str()});
      table.NoteRemoved(name);
      --left;
    }
    report.Report({.kind = RunEventKind::kBackupsKept, .count = left});
  } catch (...) {
    // Out of memory: the housekeeping stops where it is.
    report.Report({.kind = RunEventKind::kProfileUnread,
                   .code = MAPI_E_NOT_ENOUGH_MEMORY,
                   .step = FailedStep::kOutOfMemory});
  }
}
