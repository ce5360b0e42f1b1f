#include "sim/profile_admin.h"

#include <vector>

#include "sim/fault_injection.h"
#include "sim/service_admin.h"
#include "sim/store_session.h"
#include "sim/table.h"

HRESULT ProfileAdmin::GetProfileTable(ULONG flags, IMAPITable** table) {
  return Guarded([&] {
    const Fault* fault = NextFault("IProfAdmin::GetProfileTable");
    HRESULT result = S_OK;
    Table* made = nullptr;
    if (!table) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (fault && !FaultPerforms(*fault)) {
      result = FaultResult(*fault);
    } else {
      std::vector<TableRow> rows;
      for (const auto& p : TheStore().profiles) {
        TableRow row;
        if (p.name) row.push_back(Cell{PR_DISPLAY_NAME_A, *p.name});
        row.push_back(Cell{PR_DEFAULT_PROFILE, {}, p.isDefault});
        rows.push_back(std::move(row));
      }
      made = new Table({PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}, std::move(rows));
      if (fault) result = FaultResult(*fault);
    }
    if (table) *table = made;
    Journal("GetProfileTable", " flags=" + Hex32(flags) + Arrow(result) +
                                   " out=" + (made ? made->Name() : "null") + FaultMark(fault));
    return result;
  });
}

HRESULT ProfileAdmin::CopyProfile(LPSTR oldName, LPSTR oldPassword, LPSTR newName, ULONG_PTR uiParam,
                                  ULONG flags) {
  return Guarded([&] {
    const Fault* fault = NextFault("IProfAdmin::CopyProfile");
    HRESULT result = S_OK;
    if (!oldName || !newName || !*newName) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (fault && !FaultPerforms(*fault)) {
      result = FaultResult(*fault);
    } else {
      Store& store = TheStore();
      const Profile* original = FindProfile(store, oldName);
      if (!original) {
        result = MAPI_E_NOT_FOUND;
      } else if (FindProfile(store, newName)) {
        result = MAPI_E_NO_ACCESS;
      } else {
        Profile copy = *original;
        copy.name = newName;
        copy.isDefault = false;
        copy.inUse = false;  // no session has the copy open
        copy.deletePending = false;
        store.profiles.push_back(std::move(copy));
        MarkStoreChanged();
        if (fault) result = FaultResult(*fault);
      }
    }
    Journal("CopyProfile", " old=" + QuotedName(oldName) + " password=" + QuotedName(oldPassword) +
                               " new=" + QuotedName(newName) + " ui=" + Hex32(static_cast<ULONG>(uiParam)) +
                               " flags=" + Hex32(flags) + Arrow(result) + FaultMark(fault));
    return result;
  });
}

HRESULT ProfileAdmin::DeleteProfile(LPSTR profileName, ULONG flags) {
  return Guarded([&] {
    const Fault* fault = NextFault("IProfAdmin::DeleteProfile");
    HRESULT result = S_OK;
    const char* outcome = "";
    if (!profileName) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (fault && !FaultPerforms(*fault)) {
      result = FaultResult(*fault);
    } else if (Profile* profile = FindProfile(TheStore(), profileName)) {
      if (profile->inUse) {
        profile->deletePending = true;
        outcome = " pending";
      } else {
        RemoveProfile(TheStore(), profileName);
      }
      MarkStoreChanged();
      if (fault) result = FaultResult(*fault);
    } else {
      result = MAPI_E_NOT_FOUND;
    }
    Journal("DeleteProfile", " profile=" + QuotedName(profileName) + " flags=" + Hex32(flags) +
                                 Arrow(result) + outcome + FaultMark(fault));
    return result;
  });
}

HRESULT ProfileAdmin::AdminServices(LPSTR profileName, LPSTR password, ULONG_PTR uiParam, ULONG flags,
                                    IMsgServiceAdmin** serviceAdmin) {
  return Guarded([&] {
    const Fault* fault = NextFault("IProfAdmin::AdminServices");
    HRESULT result = S_OK;
    ServiceAdmin* made = nullptr;
    if (!serviceAdmin || !profileName) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (fault && !FaultPerforms(*fault)) {
      result = FaultResult(*fault);
    } else if (const Profile* profile = FindProfile(TheStore(), profileName)) {
      made = new ServiceAdmin(*profile->name, profile->sectionOpener);
      if (fault) result = FaultResult(*fault);
    } else {
      result = MAPI_E_NOT_FOUND;
    }
    if (serviceAdmin) *serviceAdmin = made;
    Journal("AdminServices", " profile=" + QuotedName(profileName) + " password=" + QuotedName(password) +
                                 " ui=" + Hex32(static_cast<ULONG>(uiParam)) + " flags=" + Hex32(flags) +
                                 Arrow(result) + " out=" + (made ? made->Name() : "null") + FaultMark(fault));
    return result;
  });
}
