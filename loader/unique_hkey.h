// Owns one open registry key and closes it through the loader's platform.
#pragma once

#include <windows.h>

#include "common/unique_resource.h"
#include "loader/loader_platform.h"

struct LoaderKeyTraits {
  using Value = HKEY;
  static Value Empty() { return nullptr; }
  static void Close(Value key) { CurrentLoaderPlatform().RegCloseKey(key); }
};

using UniqueHKey = UniqueResource<LoaderKeyTraits>;
