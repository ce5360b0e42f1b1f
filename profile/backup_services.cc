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
