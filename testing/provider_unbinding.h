// Unbinds the bound provider module and gives its reference back, for the tests and benchmarks
// that bind more than once in a process; the tool's binding lasts the process. The generation
// stays as it is: the next bind raises it.
#pragma once

#include <windows.h>

#include "loader/provider_binding.h"
#include "loader/unique_hmodule.h"

inline void UnbindProviderModule() {
  const UniqueHModule previous(static_cast<HMODULE>(
      InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&ActiveProviderModule), nullptr)));
}
