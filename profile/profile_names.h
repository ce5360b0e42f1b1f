// Reads the names of every profile in the profile table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Replaces names with the name of every profile, in table order, byte for byte as the table
// gives them; a row without a readable name is left out. The names are copied, and every object
// and row set is given back, before it returns. Prints nothing. Returns the code of the first
// step that failed (names then empty), else that of the query. A table that cannot be read
// (a step that fails or answers without its object) is noted as a failure of the run.
HRESULT ReadProfileNames(std::vector<std::string>& names);
