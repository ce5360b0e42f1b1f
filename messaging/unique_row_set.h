// Owns the row set of one query and frees it with FreeProws. A row set is given back after every
// query, also a failed one, so FreeProws runs on whatever the query left, null included.
#pragma once

#include "common/unique_resource.h"
#include "messaging/functions.h"
#include "messaging/records.h"

struct RowSetTraits {
  using Value = SRowSet*;
  static constexpr bool kClosesEmptyOut = true;
  static Value Empty() { return nullptr; }
  static void Close(Value rows) { FreeProws(rows); }
};

using UniqueRowSet = UniqueResource<RowSetTraits>;
