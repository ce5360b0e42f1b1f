#include "sim/provider_state.h"

#include "sim/environment.h"
#include "sim/journal.h"
#include "sim/object_registry.h"
#include "sim/store_session.h"

namespace {

struct ProviderState {
  int initializeCount = 0;
  bool started = false;
  std::wstring storePath;
};

ProviderState& State() {
  static ProviderState state;
  return state;
}

// One write per run: the changes of the whole run go together, once nothing can change the
// store any more.
void WriteBackIfChanged() {
  if (!StoreChanged()) return;
  ClearStoreChanged();
  const std::wstring& path = State().storePath;
  if (path.empty()) return;
  std::string error;
  if (!WriteStoreFile(path, TheStore(), &error)) JournalLine("StoreWrite failed: " + error);
}

// The last object released after the provider stopped.
void NoObjectLeft() {
  if (!State().started) WriteBackIfChanged();
}

}  // namespace

bool StartProvider(std::string* error) {
  ProviderState& s = State();
  // Changes of an earlier run whose objects outlived its stop are not lost to the new read.
  WriteBackIfChanged();
  WhenNoObjectIsLeft(&NoObjectLeft);
  s.storePath = EnvironmentValue(L"SIMPROVIDER_STORE");
  Store store;
  if (!s.storePath.empty() && !ReadStoreFile(s.storePath, &store, error)) return false;
  ReplaceStore(std::move(store));
  s.started = true;
  return true;
}

void StopProvider() {
  State().started = false;
  if (LiveObjectCount() == 0) WriteBackIfChanged();
}

bool ProviderStarted() { return State().started; }

int& InitializeCount() { return State().initializeCount; }

void UnloadProvider() { WriteBackIfChanged(); }
