// The store of this run, held in memory while the provider runs: the objects read and change
// it here and mark it changed; the provider's state above reads it when the provider starts and
// writes it back.
#pragma once

#include "sim/store.h"

Store& TheStore();
// Puts a freshly read store in place; it counts as unchanged.
void ReplaceStore(Store store);
void MarkStoreChanged();
bool StoreChanged();
void ClearStoreChanged();
