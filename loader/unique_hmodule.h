// Owns one counted reference to a module and gives it back with one FreeLibrary, through the
// loader's platform, when it goes out of scope. release() hands the reference on to a new
// owner (the binding), which then answers for it.
#pragma once

#include <windows.h>

#include <utility>

#include "loader/loader_platform.h"

class UniqueHModule {
 public:
  UniqueHModule() = default;
  explicit UniqueHModule(HMODULE module) : module_(module) {}
  UniqueHModule(const UniqueHModule&) = delete;
  UniqueHModule& operator=(const UniqueHModule&) = delete;
  UniqueHModule(UniqueHModule&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
  UniqueHModule& operator=(UniqueHModule&& other) noexcept {
    if (this != &other) {
      reset();
      module_ = std::exchange(other.module_, nullptr);
    }
    return *this;
  }
  ~UniqueHModule() { reset(); }

  HMODULE get() const { return module_; }
  explicit operator bool() const { return module_ != nullptr; }

  // Frees what is held and returns the empty slot for an out parameter.
  HMODULE* Out() {
    reset();
    return &module_;
  }

  // Gives up ownership without freeing: the caller now holds the reference.
  HMODULE release() { return std::exchange(module_, nullptr); }

  void reset() {
    if (HMODULE module = std::exchange(module_, nullptr)) CurrentLoaderPlatform().FreeLibrary(module);
  }

 private:
  HMODULE module_ = nullptr;
};
