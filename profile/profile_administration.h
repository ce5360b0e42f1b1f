// The profile administration object, obtained once (MAPIAdminProfiles) for the calls that need
// it: the one way every operation comes by it.
#pragma once

#include <windows.h>

#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"

class ProfileAdministration {
 public:
  static ProfileAdministration Obtain() {
    ProfileAdministration administration;
    administration.code_ = MAPIAdminProfiles(0, administration.object_.Out());
    return administration;
  }

  // True when there is an object to call.
  bool Available() const { return code_ >= 0 && object_; }

  // MAPIAdminProfiles' code: where no object is available, the code that gave none (a success
  // code where the call answered without one).
  HRESULT Code() const { return code_; }

  // The call's code on the object; without an object, the code that gave none.
  template <class Method>
  HRESULT Call(Method&& method) {
    return Available() ? method(object_.get()) : code_;
  }

 private:
  ProfileAdministration() = default;

  UniqueInterface<IProfAdmin> object_;
  HRESULT code_ = S_OK;
};
