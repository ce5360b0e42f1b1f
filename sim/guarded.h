// Keeps exceptions inside the provider: every exported function and method runs its body
// through Guarded, which turns an escaping exception into a result code and times the call.
#pragma once

#include <windows.h>

#include <new>

#include "messaging/constants.h"
#include "sim/call_timing.h"

template <class Body>
HRESULT Guarded(Body&& body) {
  ProviderCallTimer timer;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return MAPI_E_NOT_ENOUGH_MEMORY;
  } catch (...) {
    return MAPI_E_CALL_FAILED;
  }
}
