#include "profile/property_restore.h"

#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/unique_interface.h"
#include "profile/backup_search.h"
#include "profile/exchange_account_walk.h"
#include "profile/profile_administration.h"
#include "profile/profile_table.h"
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

  // Opens each backup with AdminServices, in the order given.
  void Open(RunReport& report, ProfileAdministration& administration, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      UniqueInterface<IMsgServiceAdmin> serviceAdmin;
      const HRESULT hr = administration.Call([&](IProfAdmin* profileAdmin) {
        return profileAdmin->AdminServices(const_cast<LPSTR>(name.c_str()), nullptr, 0, 0,
                                           serviceAdmin.Out());
      });
      if (hr < 0 || !serviceAdmin) {
        report.Report(events::BackupUnopened{.backup = name, .code = hr});
        continue;
      }
      opened_.push_back({name, std::move(serviceAdmin)});
    }
  }

  const std::vector<OpenBackup>& Opened() const { return opened_; }

 private:
  std::vector<OpenBackup> opened_;
};

// Copies the backup's value into the live section: the one value, no problem array, and no
// SaveChanges, as for a delete.
HRESULT RestoreFrom(RunReport& report, IProfSect* live, const OpenBackup& backup, const PropertyRead& held,
                    bool whatIf) {
  report.Report(events::RestoreStarting{.backup = backup.name, .value = held.first});
  if (whatIf) {
    report.Report(events::WouldRestore{.backup = backup.name, .value = held.first});
    return S_OK;
  }
  const HRESULT hr = live->SetProps(1, const_cast<SPropValue*>(held.first), nullptr);
  if (hr >= 0) {
    report.Report(events::Restored{.backup = backup.name, .value = held.first});
  } else {
    report.Report(events::RestoreFailed{.code = hr});
  }
  return hr;
}

// Tries the backups in order; the first whose section holds the property is restored from.
HRESULT RestoreFromFirstHolder(RunReport& report, IProfSect* live, MAPIUID* sectionUid, ULONG propertyTag,
                               const std::vector<OpenBackup>& backups, HRESULT liveResult, bool whatIf) {
  for (const OpenBackup& backup : backups) {
    // Read-only: no MAPI_MODIFY, neither on the forced attempt nor on the fallback.
    UniqueInterface<IProfSect> section;
    const HRESULT opened =
        OpenServiceSectionForced(backup.serviceAdmin.get(), sectionUid, nullptr, 0, section.Out());
    // A backup without this account's section (or refusing it) is passed over.
    if (opened < 0 || !section) continue;

    const PropertyRead held = ReadProperty(section.get(), propertyTag);  // freed before the release
    if (held.answer == PropertyAnswer::kLocated) return RestoreFrom(report, live, backup, held, whatIf);
    // Not found, or a value under another tag, is not the property: passed over without a line.
    // A failed read or another error value is reported.
    if (held.answer == PropertyAnswer::kErrorValue || held.result < 0) {
      report.Report(events::BackupUnread{.backup = backup.name, .code = UnreadCode(held)});
    }
  }
  report.Report(events::InNoBackup{});
  return liveResult;
}

}  // namespace

HRESULT RestoreAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                              ULONG propertyTag, const std::vector<OpenBackup>& backups, bool whatIf) {
  UniqueInterface<IProfSect> section;
  const HRESULT hr =
      OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, whatIf ? 0 : MAPI_MODIFY, section.Out());
  if (hr < 0 || !section) {
    report.Report(events::Unopened{.code = hr});
    return hr;
  }

  const PropertyRead live = ReadProperty(section.get(), propertyTag);  // freed before the release
  switch (live.answer) {
    case PropertyAnswer::kLocated:
      report.Report(events::Present{});
      return live.result;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(report, live);
      return live.result;
    case PropertyAnswer::kNotFound:
      break;
  }
  return RestoreFromFirstHolder(report, section.get(), sectionUid, propertyTag, backups, live.result, whatIf);
}

void RestorePropertyFromBackups(RunReport& report, const std::string& profileName, ULONG propertyTag,
                                const ProfileTable& profileTable, bool whatIf) {
  const std::vector<std::string> backupNames = BackupsOfProfile(profileName, NamedProfiles(profileTable));
  if (backupNames.empty()) {
    ReportNoBackup(report, profileTable);
    return;
  }
  report.Report(events::BackupsFound{.count = static_cast<unsigned long>(backupNames.size())});

  // Declared in the order obtained, so that they are given back in reverse: the backups'
  // services (the last opened first), then the profile administration object.
  ProfileAdministration administration = ProfileAdministration::Obtain();
  BackupServices backups;
  backups.Open(report, administration, backupNames);
  WalkExchangeAccounts(report, profileName, [&](IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) {
    RestoreAccountSection(report, serviceAdmin, sectionUid, propertyTag, backups.Opened(), whatIf);
  });
}
