// Owns one counted reference to a module and gives it back with one FreeLibrary, through the
// loader's platform. release() hands the reference on to the binding.
#pragma once

#include <windows.h>

#include "common/unique_resource.h"
#include "loader/loader_platform.h"

struct ModuleReferenceTraits {
  using Value = HMODULE;
  static Value Empty() { return nullptr; }
  static void Close(Value module) { CurrentLoaderPlatform().FreeLibrary(module); }
};

using UniqueHModule = UniqueResource<ModuleReferenceTraits>;
