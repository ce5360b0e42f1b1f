// The faults of the store (its "faults" list) applied to the calls that they name.
#pragma once

#include <windows.h>

#include "sim/store.h"

// Counts this call and returns the fault that applies to this occurrence of it, if any.
const Fault* NextFault(const char* call);
// The code a fault answers with: its result, or the default for its kind of answer.
HRESULT FaultResult(const Fault& fault);
// Whether a faulted call is still carried out (and hands out its object, if it has one): a
// failing or object-less answer stops it, unless it hands out the object or alters its values.
bool FaultPerforms(const Fault& fault);
