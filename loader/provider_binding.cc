#include "loader/provider_binding.h"

#include "loader/loader_platform.h"
#include "loader/provider_search.h"

extern "C" {
HMODULE volatile ActiveProviderModule = nullptr;
volatile ULONG BindingGeneration = 1;
}

namespace {

// Installs `module` into the slot only if the slot is empty, with one interlocked
// compare-and-exchange; returns the slot's previous content (null when the install took place).
// Unlike an exchange followed by putting the earlier module back, no reader can ever see the
// losing handle, and a handle whose reference is given back never stays in the slot.
HMODULE InstallIntoEmptySlot(HMODULE volatile* slot, HMODULE module) {
  return static_cast<HMODULE>(
      InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(slot), module, nullptr));
}

}  // namespace

UniqueHModule AcquireLoadedModule(const wchar_t* fileName) {
  UniqueHModule module;
  // Only the handle counts: the Boolean result is not examined, and a failure just means that
  // the module is not loaded.
  CurrentLoaderPlatform().GetModuleHandleExW(0, fileName, module.Out());
  return module;
}

UniqueHModule AcquireLoadedProvider() {
  UniqueHModule found = AcquireLoadedModule(L"olmapi32.dll");
  if (!found) found = AcquireLoadedModule(L"msmapi32.dll");
  return found;
}

void BindProviderModule(UniqueHModule module) {
  if (!module) return;
  if (InstallIntoEmptySlot(&ActiveProviderModule, module.get()) == nullptr) module.release();
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(&BindingGeneration));
  // A newcomer that lost to the bound module is freed here, after the generation was raised.
}

HMODULE ResolveProviderModule() {
  if (HMODULE bound = ActiveProviderModule) return bound;
  // A provider module already in the process wins over any search.
  UniqueHModule found = AcquireLoadedProvider();
  if (!found) found = LoadFirstCandidate();
  if (found) BindProviderModule(std::move(found));
  // The module just bound, or one that another caller bound first, or null.
  return ActiveProviderModule;
}
