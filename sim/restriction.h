// Evaluates a restriction over one table row. Supported: RES_AND, RES_OR, RES_NOT, RES_EXIST
// and RES_PROPERTY over PT_BOOLEAN, PT_STRING8 (byte order) and PT_BINARY values with every
// relation. A row that lacks the restricted column does not match a property restriction.
#pragma once

#include <string>

#include "messaging/records.h"
#include "sim/table.h"

// S_OK with *matches set, or MAPI_E_TOO_COMPLEX / MAPI_E_INVALID_PARAMETER.
HRESULT RowMatches(const SRestriction* restriction, const TableRow& row, bool* matches);

// The restriction as the journal writes it, e.g. "property(eq,0x3D04000B,0x3D04000B=1)".
std::string DescribeRestriction(const SRestriction* restriction);
