// Owns one reference to a messaging interface and gives it back with Release.
#pragma once

#include "common/unique_resource.h"

template <class T>
struct InterfaceTraits {
  using Value = T*;
  static Value Empty() { return nullptr; }
  static void Close(Value object) { object->Release(); }
};

template <class T>
using UniqueInterface = UniqueResource<InterfaceTraits<T>>;
