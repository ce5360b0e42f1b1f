#include "loader/provider_binding.h"

#include "loader/entry_point_table.h"
#include "loader/loader_platform.h"
#include "loader/provider_module_path.h"
#include "loader/provider_search.h"

extern "C" {
HMODULE volatile ActiveProviderModule = nullptr;
volatile ULONG BindingGeneration = 1;
}

namespace {

// The route that named the bound module, written by the bind that installed it; none for a module
// that was loaded already, and while none is bound.
std::optional<Route> boundRoute;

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

void BindProviderModule(UniqueHModule module, std::optional<Route> route) {
  if (!module) return;
  if (InstallIntoEmptySlot(&ActiveProviderModule, module.get()) == nullptr) {
    module.release();
    boundRoute = route;
  }
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(&BindingGeneration));
  // A newcomer that lost to the bound module is freed here, after the generation was raised.
}

HMODULE ResolveProviderModule() {
  if (HMODULE bound = ActiveProviderModule) return bound;
  // A provider module already in the process wins over any search.
  std::optional<Route> route;
  UniqueHModule found = AcquireLoadedProvider();
  if (!found) {
    Route searched = Route::SystemDirectory;
    found = LoadFirstCandidate(&searched);
    route = searched;
  }
  if (found) BindProviderModule(std::move(found), route);
  // The module just bound, or one that another caller bound first, or null.
  return ActiveProviderModule;
}

MailClient FindMailClient() {
  const HMODULE module = ResolveProviderModule();
  if (module == nullptr || boundRoute == Route::SystemDirectory) return {};
  if (CurrentLoaderPlatform().GetProcAddress(module, KORVANE_ENTRY_KEY(MAPIInitialize, 4, DECORATED)) !=
      nullptr) {
    return {.finding = MailClientFinding::kFound, .path = {}};
  }
  return {.finding = MailClientFinding::kWithoutInitialize, .path = ModuleFilePath(module).value_or(L"")};
}
