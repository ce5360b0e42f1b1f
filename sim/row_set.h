// Row sets as the platform hands them out: the SRowSet is one root block, and each row's value
// array another root block holding its strings and binaries, so that FreeProws frees every
// row's array and then the set.
#pragma once

#include "messaging/records.h"
#include "sim/table.h"

// The table's rows that pass the restriction (all when null), with the columns asked for (the
// table's default columns when null) in that order. A column that a row lacks comes back as
// PT_ERROR with MAPI_E_NOT_FOUND. A binary column is followed by zero bytes up to 16 bytes, so
// that a caller reading a short UID as a full MAPIUID stays inside the block.
HRESULT BuildRowSet(const Table& table, const SPropTagArray* columns, const SRestriction* restriction,
                    SRowSet** out);

// Frees the rows' value arrays and the set; false when rows is no live row set.
bool FreeRowSet(SRowSet* rows);
