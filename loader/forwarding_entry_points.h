// The forwarding entry points: one function for each of the 141 exported messaging functions,
// under its standard name and calling convention, that passes each call on to the export of
// the same name in the bound provider module. An entry point looks its export up on first use,
// keeps the address, and looks it up again once the binding generation has advanced or when no
// module is active. When there is no module, or the module lacks the export, it returns its
// failure result (and on the 32-bit platform removes its arguments, as the export would).
//
// The entry points themselves are assembly thunks generated from loader/entry_point_table.h
// (forwarding_thunks_x86.S for the 32-bit platform, forwarding_thunks_x64.S for the 64-bit
// one), which also lay out ForwardingEntryPointTable; the resolver that their slow path calls
// is forwarding_entry_points.cc. Code calls them through the declarations of
// messaging/functions.h.
#pragma once

#include <windows.h>

#include <cstddef>

#include "loader/entry_point_table.h"

// One record per entry point, allocated statically and zero at start.
struct ForwardingEntryPoint {
  FARPROC resolvedAddress;    // the export that the last resolution found; null if none
  ULONG resolvedGeneration;   // BindingGeneration read in that resolution, after the module
                              // was resolved and before the lookup; stored after the address
};

enum EntryResultKind : ULONG {
  NoResult = KORVANE_KIND_NUMBER_NONE,            // returns nothing
  ValueResult = KORVANE_KIND_NUMBER_VALUE,        // a 32-bit value in EAX
  FileTimeResult = KORVANE_KIND_NUMBER_FILETIME,  // a FILETIME in EDX:EAX (RAX on the 64-bit platform)
};

// What the table says of one entry point, and where its thunk and record are.
struct EntryPointDescription {
  const char* key;             // export name looked up, e.g. "MAPIInitialize@4", "MAPILogon"
                               // (64-bit platform: always the bare name, "MAPIInitialize")
  ULONG argumentBytes;         // removed from the stack by the callee (32-bit platform)
  EntryResultKind resultKind;
  ULONG failureResult;         // returned when the call cannot be forwarded
  const void* thunk;           // the entry point itself
  ForwardingEntryPoint* record;
};

// All 141, in the table's order.
extern "C" const EntryPointDescription ForwardingEntryPointTable[KORVANE_ENTRY_POINT_COUNT];

// The slow path of an entry point, called by its thunk when the record is stale or no module
// is active: resolves the record if needed (binding a provider module first if none is bound)
// and returns the address to forward to, or null when the call must fail.
extern "C" FARPROC ResolveForwardingEntryPoint(ForwardingEntryPoint* record, const char* key);

// The thunks read these offsets from assembly, and lay the description table out in it.
#if defined(_WIN64)
static_assert(offsetof(ForwardingEntryPoint, resolvedAddress) == 0);
static_assert(offsetof(ForwardingEntryPoint, resolvedGeneration) == 8);
static_assert(sizeof(ForwardingEntryPoint) == 16);
static_assert(offsetof(EntryPointDescription, argumentBytes) == 8);
static_assert(offsetof(EntryPointDescription, thunk) == 24);
static_assert(sizeof(EntryPointDescription) == 40);
#else
static_assert(offsetof(ForwardingEntryPoint, resolvedAddress) == 0);
static_assert(offsetof(ForwardingEntryPoint, resolvedGeneration) == 4);
static_assert(sizeof(EntryPointDescription) == 24);
#endif
