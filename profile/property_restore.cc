#include "profile/property_restore.h"

#include "common/run_report.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/unique_interface.h"
#include "profile/backup_search.h"
#include "profile/exchange_account_walk.h"
#include "profile/profile_names.h"
#include "profile/property_lookup.h"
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
  void Open(RunReport& report, IProfAdmin* profileAdmin, HRESULT adminResult,
            const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      UniqueInterface<IMsgServiceAdmin> serviceAdmin;
      const HRESULT hr = profileAdmin == nullptr
                             ? adminResult
                             : profileAdmin->AdminServices(const_cast<LPSTR>(name.c_str()), nullptr, 0, 0,
                                                           serviceAdmin.Out());
      if (hr < 0 || !serviceAdmin) {
        report.Report({.kind = RunEventKind::kBackupUnopened, .backup = name.c_str(), .code = hr});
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
  RestoreInAccount(RunReport& report, ULONG propertyTag, const std::vector<OpenBackup>& backups)
      : report_(report), propertyTag_(propertyTag), backups_(backups) {}
  void OnAccount(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) const override {
    RestoreAccountSection(report_, serviceAdmin, sectionUid, propertyTag_, backups_);
  }

 private:
  RunReport& report_;
  ULONG propertyTag_;
  const std::vector<OpenBackup>& backups_;
};

// Copies the backup's value into the live section: the one value, no problem array, and no
// SaveChanges, as for a delete.
HRESULT RestoreFrom(RunReport& report, IProfSect* live, const OpenBackup& backup, const PropertyRead& held) {
  report.Report({.kind = RunEventKind::kRestoreStarting, .backup = backup.name.c_str(), .value = held.first});
  const HRESULT hr = live->SetProps(1, const_cast<SPropValue*>(held.first), nullptr);
  report.Report({.kind = hr >= 0 ? RunEventKind::kRestored : RunEventKind::kRestoreFailed,
                 .backup = backup.name.c_str(),
                 .value = held.first,
                 .code = hr});
  return hr;
}

// Tries the backups in order; the first whose section holds the property is restored from.
HRESULT RestoreFromFirstHolder(RunReport& report, IProfSect* live, MAPIUID* sectionUid, ULONG propertyTag,
                               const std::vector<OpenBackup>& backups, HRESULT liveResult) {
  for (const OpenBackup& backup : backups) {
    // Read-only: no MAPI_MODIFY, neither on the forced attempt nor on the fallback.
    UniqueInterface<IProfSect> section;
    const HRESULT opened =
        OpenServiceSectionForced(backup.serviceAdmin.get(), sectionUid, nullptr, 0, section.Out());
    // A backup without this account's section (or refusing it) is passed over.
    if (opened < 0 || !section) continue;

    const PropertyRead held = ReadProperty(section.get(), propertyTag);  // freed before the release
    if (held.answer == PropertyAnswer::kLocated) return RestoreFrom(report, live, backup, held);
    // Not found, or a value under another tag, is not the property: passed over without a line.
    // A failed read or another error value is reported.
    if (held.answer == PropertyAnswer::kErrorValue || held.result < 0) {
      report.Report(
          {.kind = RunEventKind::kBackupUnread, .backup = backup.name.c_str(), .code = UnreadCode(held)});
    }
  }
  report.Report({.kind = RunEventKind::kInNoBackup});
  return liveResult;
}

}  // namespace

HRESULT RestoreAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                              ULONG propertyTag, const std::vector<OpenBackup>& backups) {
  UniqueInterface<IProfSect> section;
  const HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, MAPI_MODIFY, section.Out());
  if (hr < 0 || !section) {
    report.Report({.kind = RunEventKind::kUnopened, .code = hr});
    return hr;
  }

  const PropertyRead live = ReadProperty(section.get(), propertyTag);  // freed before the release
  switch (live.answer) {
    case PropertyAnswer::kLocated:
      report.Report({.kind = RunEventKind::kPresent});
      return live.result;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(report, live);
      return live.result;
    case PropertyAnswer::kNotFound:
      break;
  }
  return RestoreFromFirstHolder(report, section.get(), sectionUid, propertyTag, backups, live.result);
}

void RestorePropertyFromBackups(RunReport& report, const char* profileName, ULONG propertyTag,
                                const ProfileTableRead& profileTable) {
  try {
    const std::vector<std::string> backupNames = BackupsOfProfile(profileName, profileTable.names);
    if (backupNames.empty()) {
      // A table that could not be read has no backups either, but says why.
      report.Report({.kind = RunEventKind::kNoBackup,
                     .code = profileTable.read ? S_OK : profileTable.result,
                     .step = profileTable.read ? FailedStep::kNone : FailedStep::kProfileTable});
      return;
    }
    report.Report(
        {.kind = RunEventKind::kBackupsFound, .count = static_cast<unsigned long>(backupNames.size())});

    // Declared in the order obtained, so that they are given back in reverse: the backups'
    // services (the last opened first), then the profile administration object.
    UniqueInterface<IProfAdmin> profileAdmin;
    const HRESULT hr = MAPIAdminProfiles(0, profileAdmin.Out());
    BackupServices backups;
    backups.Open(report, hr < 0 ? nullptr : profileAdmin.get(), hr, backupNames);
    const RestoreInAccount restore(report, propertyTag, backups.Opened());
    WalkExchangeAccounts(report, profileName, restore);
  } catch (...) {
    // Out of memory: the restore stops where it is.
    report.Report({.kind = RunEventKind::kProfileUnread,
                   .code = MAPI_E_NOT_ENOUGH_MEMORY,
                   .step = FailedStep::kOutOfMemory});
  }
}
