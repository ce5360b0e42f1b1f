// Owns a buffer that the messaging subsystem allocated and frees it with MAPIFreeBuffer.
#pragma once

#include "common/unique_resource.h"
#include "messaging/functions.h"

template <class T>
struct MessagingBufferTraits {
  using Value = T*;
  static Value Empty() { return nullptr; }
  static void Close(Value buffer) { MAPIFreeBuffer(buffer); }
};

template <class T>
using UniqueBuffer = UniqueResource<MessagingBufferTraits<T>>;
