// Owns the module reference of a LoadLibrary call of the program's own (not through the loader's
// platform) and gives it back with FreeLibrary.
#pragma once

#include <windows.h>

#include "common/unique_resource.h"

struct LibraryTraits {
  using Value = HMODULE;
  static Value Empty() { return nullptr; }
  static void Close(Value module) { FreeLibrary(module); }
};

using UniqueLibrary = UniqueResource<LibraryTraits>;
