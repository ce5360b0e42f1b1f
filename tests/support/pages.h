// Pages of the test program's own, given back when the holder ends: plain ones with a
// protection, and bytes that end where an unreadable page begins, so that reading one byte past
// them faults.
#pragma once

#include <windows.h>

#include <cstddef>

#include "common/unique_resource.h"

struct PagesTraits {
  using Value = BYTE*;
  static Value Empty() { return nullptr; }
  static void Close(Value base) { VirtualFree(base, 0, MEM_RELEASE); }
};

class Pages {
 public:
  Pages(size_t count, DWORD protection)
      : base_(static_cast<BYTE*>(
            VirtualAlloc(nullptr, count * PageSize(), MEM_COMMIT | MEM_RESERVE, protection))) {}
  BYTE* get() const { return base_.get(); }
  static size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
  }

 private:
  UniqueResource<PagesTraits> base_;
};

class GuardedBytes {
 public:
  explicit GuardedBytes(size_t size)
      : pages_((size + Pages::PageSize() - 1) / Pages::PageSize() + 1, PAGE_READWRITE),
        start_(pages_.get() + ((size + Pages::PageSize() - 1) / Pages::PageSize()) * Pages::PageSize() -
               size) {
    DWORD previous = 0;
    VirtualProtect(start_ + size, Pages::PageSize(), PAGE_NOACCESS, &previous);
  }
  BYTE* get() const { return start_; }

 private:
  Pages pages_;
  BYTE* start_;
};
