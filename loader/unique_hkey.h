// Owns one open registry key and closes it, through the loader's platform, when it goes out of
// scope.
#pragma once

#include <windows.h>

#include <utility>

#include "loader/loader_platform.h"

class UniqueHKey {
 public:
  UniqueHKey() = default;
  explicit UniqueHKey(HKEY key) : key_(key) {}
  UniqueHKey(const UniqueHKey&) = delete;
  UniqueHKey& operator=(const UniqueHKey&) = delete;
  UniqueHKey(UniqueHKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  UniqueHKey& operator=(UniqueHKey&& other) noexcept {
    if (this != &other) {
      reset();
      key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
  }
  ~UniqueHKey() { reset(); }

  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

  void reset() {
    if (HKEY key = std::exchange(key_, nullptr)) CurrentLoaderPlatform().RegCloseKey(key);
  }

 private:
  HKEY key_ = nullptr;
};
