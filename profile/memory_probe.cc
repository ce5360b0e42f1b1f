#include "profile/memory_probe.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kExecutable =
    PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// The region that holds address, when it is committed with one of the wanted protections and
// is no guard page.
bool QueryRegion(uintptr_t address, DWORD wanted, MEMORY_BASIC_INFORMATION* region) {
  if (VirtualQuery(reinterpret_cast<const void*>(address), region, sizeof *region) != sizeof *region) {
    return false;
  }
  return region->State == MEM_COMMIT && (region->Protect & PAGE_GUARD) == 0 &&
         (region->Protect & wanted) != 0;
}

}  // namespace

bool IsReadableMemory(const void* address, size_t size) {
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  if (size > UINTPTR_MAX - at) return false;
  const uintptr_t end = at + size;
  // A range may span regions of different protections: each one is asked about.
  while (at < end) {
    MEMORY_BASIC_INFORMATION region;
    if (!QueryRegion(at, kReadable, &region)) return false;
    at = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

bool IsModuleCode(const void* address) {
  MEMORY_BASIC_INFORMATION region;
  if (!QueryRegion(reinterpret_cast<uintptr_t>(address), kExecutable, &region) || region.Type != MEM_IMAGE) {
    return false;
  }
  HMODULE module = nullptr;
  return GetModuleHandleExW(
             GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
             static_cast<const wchar_t*>(address), &module) != FALSE &&
         module != nullptr;
}
