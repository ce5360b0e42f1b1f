// Owns one kernel object handle (a file, a process, a thread) and closes it when it goes out of
// scope.
#pragma once

#include <windows.h>

#include <utility>

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  void reset() {
    if (HANDLE handle = std::exchange(handle_, nullptr)) CloseHandle(handle);
  }

 private:
  HANDLE handle_ = nullptr;
};
