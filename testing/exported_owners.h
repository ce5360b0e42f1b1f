// Owners for a program that calls a provider module's exports directly (the simulated provider's
// tests, the bench): MAPIFreeBuffer and FreeProws as looked up in that module.
#pragma once

#include "messaging/unique_buffer.h"
#include "messaging/unique_row_set.h"

template <class T>
struct ExportedBufferTraits : MessagingBufferTraits<T> {
  void Close(T* buffer) const { freeBuffer(buffer); }

  decltype(&MAPIFreeBuffer) freeBuffer = nullptr;
};

template <class T>
using ExportedBuffer = UniqueResource<ExportedBufferTraits<T>>;

struct ExportedRowSetTraits : RowSetTraits {
  void Close(Value rows) const { freeProws(rows); }

  decltype(&FreeProws) freeProws = nullptr;
};

using ExportedRowSet = UniqueResource<ExportedRowSetTraits>;
