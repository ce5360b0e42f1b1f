#include "sim/provider_state.h"

#include <unordered_map>

#include "messaging/constants.h"
#include "sim/environment.h"
#include "sim/journal.h"

namespace {

struct ProviderState {
  int initializeCount = 0;
  bool started = false;
  std::wstring storePath;
  Store store;
  bool changed = false;
  std::unordered_map<std::string, unsigned> calls;
};

ProviderState& State() {
  static ProviderState state;
  return state;
}

}  // namespace

bool StartProvider(std::string* error) {
  ProviderState& s = State();
  s.storePath = EnvironmentValue(L"SIMPROVIDER_STORE");
  s.changed = false;
  Store store;
  if (!s.storePath.empty() && !ReadStoreFile(s.storePath, &store, error)) return false;
  s.store = std::move(store);
  s.started = true;
  return true;
}

void StopProvider() {
  WriteBackIfChanged();
  State().started = false;
}

bool ProviderStarted() { return State().started; }

int& InitializeCount() { return State().initializeCount; }

Store& TheStore() { return State().store; }

void MarkStoreChanged() { State().changed = true; }

void WriteBackIfChanged() {
  ProviderState& s = State();
  if (!s.changed) return;
  s.changed = false;
  if (s.storePath.empty()) return;
  std::string error;
  if (!WriteStoreFile(s.storePath, s.store, &error)) JournalLine("StoreWrite failed: " + error);
}

const Fault* NextFault(const char* call) {
  unsigned occurrence = ++State().calls[call];
  for (const auto& fault : State().store.faults) {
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
  if (fault.withObject) return true;
  return SUCCEEDED(FaultResult(fault)) && !fault.noObject;
}
