#include "profile/backup_services.h"

void BackupServices::Open(ProfileAdministration& administration, const std::vector<std::string>& names,
                          BackupUnopenedVisit unopened) {
  for (const std::string& name : names) {
    UniqueInterface<IMsgServiceAdmin> serviceAdmin;
    const HRESULT hr = administration.Call([&](IProfAdmin* profileAdmin) {
      return profileAdmin->AdminServices(const_cast<LPSTR>(name.c_str()), nullptr, 0, 0, serviceAdmin.Out());
    });
    if (hr < 0 || !serviceAdmin) {
      unopened(name, hr);
      continue;
    }
    opened_.push_back({name, std::move(serviceAdmin)});
  }
}

std::optional<BackupHolding> FirstBackupHolding(const std::vector<OpenBackup>& backups, MAPIUID* sectionUid,
                                                ULONG propertyTag, BackupUnreadVisit unread) {
  for (const OpenBackup& backup : backups) {
    AccountSection section =
        OpenAccountSection(backup.serviceAdmin.get(), sectionUid, SectionAccess::kReadOnly);
    if (!section) continue;
    PropertyRead held = ReadProperty(section.get(), propertyTag);
    if (held.answer == PropertyAnswer::kLocated) {
      return BackupHolding{.backup = &backup, .section = std::move(section), .held = std::move(held)};
    }
    // Not found, or a value under another tag, is not the property.
    if (held.answer == PropertyAnswer::kErrorValue || held.result < 0) unread(backup, held);
  }
  return std::nullopt;
}
