/*
 * Answers profile calls from the shared store. Each method passes SimulatedCall two lambdas: the
 * first does the work and is skipped when the arguments are refused or a fault stops the call, the
 * second writes the journal line in every case. What the first one leaves in made or outcome is
 * read by the second, so both are captured by reference. Changes to the profiles are reported
 * through MarkStoreChanged.
 */
#include "sim/profile_admin.h"

#include <vector>

#include "sim/method_call.h"
#include "sim/service_admin.h"
#include "sim/store_session.h"
#include "sim/table.h"

HRESULT ProfileAdmin::GetProfileTable(ULONG flags, IMAPITable** table) {
  Table* made = nullptr;
  return SimulatedCall(
      "IProfAdmin::GetProfileTable", table, made, S_OK,
      [&] {
        std::vector<TableRow> rows;
        for (const auto& p : TheStore().profiles) {
          TableRow row;
          // A profile without a name still gets a row, holding only the default flag.
          if (p.name) row.push_back(Cell{PR_DISPLAY_NAME_A, *p.name});
          row.push_back(Cell{PR_DEFAULT_PROFILE, {}, p.isDefault});
          rows.push_back(std::move(row));
        }
        made = new Table({PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}, std::move(rows));
        return S_OK;
      },
      [&](const CallEnd& end) {
        Journal("GetProfileTable", " flags=" + Hex32(flags) + end.Text(" out=" + ObjectName(made)));
      });
}

HRESULT ProfileAdmin::CopyProfile(LPSTR oldName, LPSTR oldPassword, LPSTR newName, ULONG_PTR uiParam,
                                  ULONG flags) {
  // An empty new name is refused like a null one, before the store is searched.
  return SimulatedCall(
      "IProfAdmin::CopyProfile", ValidWhen(oldName && newName && *newName),
      [&] {
        Store& store = TheStore();
        const Profile* original = FindProfile(store, oldName);
        if (!original) return MAPI_E_NOT_FOUND;
        // Tested after the old name, so an unknown original is reported even when the new name is
        // taken as well.
        if (FindProfile(store, newName)) return MAPI_E_NO_ACCESS;
        // A copy by value, so the resets below leave the original's default, in-use and pending
        // marks alone.
        Profile copy = *original;
        copy.name = newName;
        copy.isDefault = false;
        copy.inUse = false;  // no session has the copy open
        copy.deletePending = false;
        store.profiles.push_back(std::move(copy));
        MarkStoreChanged();
        return S_OK;
      },
      [&](const CallEnd& end) {
        Journal("CopyProfile", " old=" + QuotedName(oldName) + " password=" + QuotedName(oldPassword) +
                                   " new=" + QuotedName(newName) +
                                   " ui=" + Hex32(static_cast<ULONG>(uiParam)) + " flags=" + Hex32(flags) +
                                   end.Text());
      });
}

HRESULT ProfileAdmin::DeleteProfile(LPSTR profileName, ULONG flags) {
  // Stays empty unless the work below marks the profile, so a refused or stopped call never shows
  // " pending".
  const char* outcome = "";
  return SimulatedCall(
      "IProfAdmin::DeleteProfile", ValidWhen(profileName),
      [&] {
        Profile* profile = FindProfile(TheStore(), profileName);
        if (!profile) return MAPI_E_NOT_FOUND;
        // An open profile must stay findable, so it is only marked here; both branches then report
        // the store as changed.
        if (profile->inUse) {
          profile->deletePending = true;
          outcome = " pending";
        } else {
          RemoveProfile(TheStore(), profileName);
        }
        MarkStoreChanged();
        return S_OK;
      },
      [&](const CallEnd& end) {
        Journal("DeleteProfile",
                " profile=" + QuotedName(profileName) + " flags=" + Hex32(flags) + end.Text(outcome));
      });
}

HRESULT ProfileAdmin::AdminServices(LPSTR profileName, LPSTR password, ULONG_PTR uiParam, ULONG flags,
                                    IMsgServiceAdmin** serviceAdmin) {
  ServiceAdmin* made = nullptr;
  return SimulatedCall(
      "IProfAdmin::AdminServices", serviceAdmin, made, ValidWhen(profileName),
      [&] {
        const Profile* profile = FindProfile(TheStore(), profileName);
        if (!profile) return MAPI_E_NOT_FOUND;
        // Passes the name as stored, which may differ from profileName in letter case.
        made = new ServiceAdmin(*profile->name, profile->sectionOpener);
        return S_OK;
      },
      [&](const CallEnd& end) {
        Journal("AdminServices", " profile=" + QuotedName(profileName) + " password=" + QuotedName(password) +
                                     " ui=" + Hex32(static_cast<ULONG>(uiParam)) + " flags=" + Hex32(flags) +
                                     end.Text(" out=" + ObjectName(made)));
      });
}
