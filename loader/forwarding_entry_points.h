// The forwarding entry points: one function for each of the 141 exported messaging functions,
// under its standard name and calling convention, that passes each call on to the export of
// the same name in the bound provider module. An entry point looks its export up on first use,
// keeps the address, and looks it up again once the binding generation has advanced or when no
// module is active. When there is no module, or the module lacks the export, it returns its
// failure result (and on the 32-bit platform removes its arguments, as the export would).
//
// The entry points themselves are assembly thunks generated from loader/entry_point_table.h
// (forwarding_thunks_x86.S for the 32-bit platform, forwarding_thunks_x64.S for the 64-bit
// one); the resolver that their slow path calls is forwarding_entry_points.cc. Code calls them
// through the declarations of messaging/functions.h.
#pragma once

#include <windows.h>

#include <cstddef>

#include "loader/entry_point_table.h"

// One record per entry point, allocated statically and zero at start.
struct ForwardingEntryPoint {
  FARPROC resolvedAddress;   // the export that the last resolution found; null if none
  ULONG resolvedGeneration;  // BindingGeneration read in that resolution, after the module
                             // was resolved and before the lookup; stored after the address
};

// The slow path of an entry point, called by its thunk when the record is stale or no module
// is active: resolves the record if needed (binding a provider module first if none is bound)
// and returns the address to forward to, or null when the call must fail.
extern "C" FARPROC ResolveForwardingEntryPoint(ForwardingEntryPoint* record, const char* key);

// The thunks read these offsets from assembly.
#if defined(_WIN64)
static_assert(offsetof(ForwardingEntryPoint, resolvedAddress) == 0);
static_assert(offsetof(ForwardingEntryPoint, resolvedGeneration) == 8);
static_assert(sizeof(ForwardingEntryPoint) == 16);
#else
static_assert(offsetof(ForwardingEntryPoint, resolvedAddress) == 0);
static_assert(offsetof(ForwardingEntryPoint, resolvedGeneration) == 4);
#endif
