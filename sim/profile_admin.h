// Profile administration: the profile table, copying and deleting a profile in the store, and
// the service administration object of a profile. Profile names compare without regard to the
// case of ASCII letters.
#pragma once

#include "messaging/interfaces.h"
#include "sim/sim_object.h"

class ProfileAdmin final : public SimObject<IProfAdmin, ProfileAdmin> {
 public:
  static constexpr const char* kKind = "IProfAdmin";

  HRESULT STDMETHODCALLTYPE GetProfileTable(ULONG flags, IMAPITable** table) override;
  // Copies the profile with its services and sections under the new name; the copy is not the
  // default profile. MAPI_E_NOT_FOUND for an unknown old name, MAPI_E_NO_ACCESS when the new
  // name is taken.
  HRESULT STDMETHODCALLTYPE CopyProfile(LPSTR oldName, LPSTR oldPassword, LPSTR newName, ULONG_PTR uiParam,
                                        ULONG flags) override;
  HRESULT STDMETHODCALLTYPE AdminServices(LPSTR profileName, LPSTR password, ULONG_PTR uiParam, ULONG flags,
                                          IMsgServiceAdmin** serviceAdmin) override;
  // Removes the profile from the store. One in use is only marked: it stays listed and openable
  // while the provider runs and is left out of the written store. MAPI_E_NOT_FOUND for an
  // unknown name.
  HRESULT STDMETHODCALLTYPE DeleteProfile(LPSTR profileName, ULONG flags) override;

  HRESULT STDMETHODCALLTYPE GetLastError(HRESULT, ULONG, MAPIERROR**) override {
    return Unsupported("GetLastError");
  }
  HRESULT STDMETHODCALLTYPE CreateProfile(LPSTR, LPSTR, ULONG_PTR, ULONG) override {
    return Unsupported("CreateProfile");
  }
  HRESULT STDMETHODCALLTYPE ChangeProfilePassword(LPSTR, LPSTR, LPSTR, ULONG) override {
    return Unsupported("ChangeProfilePassword");
  }
  HRESULT STDMETHODCALLTYPE RenameProfile(LPSTR, LPSTR, LPSTR, ULONG_PTR, ULONG) override {
    return Unsupported("RenameProfile");
  }
  HRESULT STDMETHODCALLTYPE SetDefaultProfile(LPSTR, ULONG) override {
    return Unsupported("SetDefaultProfile");
  }
};
