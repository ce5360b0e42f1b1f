#include "loader/forwarding_entry_points.h"

#include <atomic>

#include "loader/loader_platform.h"
#include "loader/provider_binding.h"

extern "C" FARPROC ResolveForwardingEntryPoint(ForwardingEntryPoint* record, const char* key) {
  // Staleness test: the module is looked at only when the generations are equal.
  if (record->resolvedGeneration != BindingGeneration || PeekProviderModule() == nullptr) {
    HMODULE module = ResolveProviderModule();
    // Taken after the module was resolved, so that a binding made by it is counted, and before
    // the lookup, so that a binding made while the lookup runs leaves the record stale instead
    // of stamping this module's address with the newer generation.
    const ULONG generation = BindingGeneration;
    // Stored even when empty, so that a lookup that found nothing is not repeated while the
    // binding lasts. Without a module there is nothing to look in (a null handle would name the
    // program itself).
    const FARPROC address = module != nullptr ? CurrentLoaderPlatform().GetProcAddress(module, key) : nullptr;
    // The address first, then the generation that vouches for it, with release: whoever sees
    // the new generation sees the new address too. Both are plain stores on x86 and x64.
    std::atomic_ref(record->resolvedAddress).store(address, std::memory_order_relaxed);
    std::atomic_ref(record->resolvedGeneration).store(generation, std::memory_order_release);
  }
  if (record->resolvedAddress == nullptr || PeekProviderModule() == nullptr) return nullptr;
  return record->resolvedAddress;
}
