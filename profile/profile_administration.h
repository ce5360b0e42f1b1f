// The profile administration object for a run of calls on several profiles (backups opened or
// deleted one after the other), obtained once.
#pragma once

#include <windows.h>

#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"

class ProfileAdministration {
 public:
  // MAPIAdminProfiles, once.
  static ProfileAdministration Obtain() {
    ProfileAdministration administration;
    administration.code_ = MAPIAdminProfiles(0, administration.object_.Out());
    return administration;
  }

  // The call's code on the object; without an object, each call fails with the code that gave
  // none (a success code where the call answered without one).
  template <class Method>
  HRESULT Call(Method&& method) {
    return code_ < 0 || !object_ ? code_ : method(object_.get());
  }

  // True when there is an object to call.
  bool Available() const { return code_ >= 0 && object_; }

 private:
  ProfileAdministration() = default;

  UniqueInterface<IProfAdmin> object_;
  HRESULT code_ = S_OK;
};
