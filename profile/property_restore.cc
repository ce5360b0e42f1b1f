#include "profile/property_restore.h"

#include <optional>
#include <vector>

#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "profile/account_section.h"
#include "profile/backup_search.h"
#include "profile/backup_services.h"
#include "profile/exchange_account_walk.h"
#include "profile/profile_administration.h"
#include "profile/property_lookup.h"

namespace {

// Copies the backup's value into the live section: the one value, no problem array, and no
// SaveChanges, as for a delete.
void RestoreFrom(RunReport& report, const AccountPlace& place, IProfSect* live, const OpenBackup& backup,
                 const PropertyRead& held, Effect effect) {
  report.Report(events::RestoreStarting{.backup = backup.name, .value = held.first});
  if (effect == Effect::kWhatIf) {
    report.Report(events::WouldRestore{.where = place, .backup = backup.name, .value = held.first});
    return;
  }
  const HRESULT hr = live->SetProps(1, const_cast<SPropValue*>(held.first), nullptr);
  if (hr >= 0) {
    report.Report(events::Restored{.where = place, .backup = backup.name, .value = held.first});
  } else {
    report.Report(events::RestoreFailed{.where = place, .code = hr});
  }
}

// Restores from the first backup whose section holds the property.
void RestoreFromFirstHolder(RunReport& report, const AccountPlace& place, IProfSect* live,
                            MAPIUID* sectionUid, ULONG propertyTag, const std::vector<OpenBackup>& backups,
                            Effect effect) {
  const std::optional<BackupHolding> holding = FirstBackupHolding(
      backups, sectionUid, propertyTag, [&](const OpenBackup& backup, const PropertyRead& read) {
        report.Report(events::BackupUnread{.where = place, .backup = backup.name, .code = UnreadCode(read)});
      });
  if (!holding) {
    report.Report(events::InNoBackup{.where = place});
    return;
  }
  RestoreFrom(report, place, live, *holding->backup, holding->held, effect);
}

// One account: opens its live section as the scan does, and where the property is missing
// there, copies it from the first backup (in the order given) whose section of the same UID
// holds it. backups null: the profile has no backup, and the section is only read.
void RestoreAccountSection(RunReport& report, const ExchangeAccount& account, const AccountPlace& place,
                           ULONG propertyTag, const std::vector<OpenBackup>* backups, Effect effect) {
  const AccountSection section = OpenAccountSection(
      account.serviceAdmin, account.sectionUid, backups ? AccessToChange(effect) : SectionAccess::kReadOnly);
  if (!section) {
    report.Report(events::Unopened{.where = place, .code = section.code});
    return;
  }

  const PropertyRead live = ReadProperty(section.get(), propertyTag);  // freed before the release
  switch (live.answer) {
    case PropertyAnswer::kLocated:
      report.Report(events::Present{.where = place});
      return;
    case PropertyAnswer::kErrorValue:
    case PropertyAnswer::kNotLocated:
      ReportUnreadProperty(report, place, live);
      return;
    case PropertyAnswer::kNotFound:
      break;
  }
  if (backups == nullptr) {
    report.Report(events::InNoBackupOfNone{.where = place});
    return;
  }
  RestoreFromFirstHolder(report, place, section.get(), account.sectionUid, propertyTag, *backups, effect);
}

}  // namespace

void RestoreProperty(RunReport& report, const std::string& profileName, const RestoreRequest& request,
                     const ProfileTable& profileTable) {
  report.Report(events::PropertyHeader{.tag = request.tag});
  const std::vector<std::string> backupNames = BackupsOfProfile(profileName, NamedProfiles(profileTable));
  // Declared in the order obtained, so that they are given back in reverse: the backups'
  // services (the last opened first), then the profile administration object.
  std::optional<ProfileAdministration> administration;
  BackupServices backups;
  if (backupNames.empty()) {
    ReportNoBackup(report, profileName, profileTable);
    // Where the table could not be read, whether a backup exists is not known.
    if (profileTable.failure) return;
    // The accounts are examined all the same: what lacks the property cannot be put back.
    report.Report(events::WalkStart{});
  } else {
    report.Report(events::BackupsFound{.count = static_cast<unsigned long>(backupNames.size())});
    administration.emplace(ProfileAdministration::Obtain());
    backups.Open(*administration, backupNames, [&](const std::string& backup, HRESULT code) {
      report.Report(events::BackupUnopened{.profile = profileName, .backup = backup, .code = code});
    });
  }
  WalkReportedAccounts(report, profileName, request.tag,
                       [&](const ExchangeAccount& account, const AccountPlace& place) {
                         RestoreAccountSection(report, account, place, request.tag,
                                               administration ? &backups.Opened() : nullptr, request.effect);
                       });
}
