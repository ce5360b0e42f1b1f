// Owns one kernel object handle (a file, a pipe, a process, a thread) and closes it with
// CloseHandle. Both null and INVALID_HANDLE_VALUE mean none: CreateFile fails with the one,
// most other calls with the other.
#pragma once

#include <windows.h>

#include "common/unique_resource.h"

struct KernelHandleTraits {
  using Value = HANDLE;
  static Value Empty() { return nullptr; }
  static bool Holds(Value handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Close(Value handle) { CloseHandle(handle); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
