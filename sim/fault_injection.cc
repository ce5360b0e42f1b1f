#include "sim/fault_injection.h"

#include <string>
#include <unordered_map>

#include "messaging/constants.h"
#include "sim/store_session.h"

namespace {

// How often each faultable call has been made in this process.
std::unordered_map<std::string, unsigned>& CallCounts() {
  static std::unordered_map<std::string, unsigned> counts;
  return counts;
}

}  // namespace

const Fault* NextFault(const char* call) {
  unsigned occurrence = ++CallCounts()[call];
  for (const auto& fault : TheStore().faults) {
    if (fault.call == call && (fault.occurrence == 0 || fault.occurrence == occurrence)) return &fault;
  }
  return nullptr;
}

HRESULT FaultResult(const Fault& fault) {
  if (fault.result) return *fault.result;
  if (fault.noArray || fault.errorValue) return MAPI_W_ERRORS_RETURNED;
  if (fault.noObject || fault.otherTag) return S_OK;
  return MAPI_E_CALL_FAILED;
}

bool FaultPerforms(const Fault& fault) {
  if (fault.noArray) return false;
  // The answers that alter the values given back are made on the values read.
  if (fault.withObject || fault.errorValue || fault.otherTag) return true;
  return SUCCEEDED(FaultResult(fault)) && !fault.noObject;
}
