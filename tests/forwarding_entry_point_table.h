// A description of every forwarding entry point, generated from loader/entry_point_table.h like
// the thunks themselves (forwarding_entry_point_table.S), for the tests that call each entry
// point by its row: what the table says of it, and where its thunk, export name and record are.
// The tool never reads it, so it is the tests' own.
// The assembly includes it too, for the numbers of the result kinds.
#pragma once

#include "tests/entry_point_arguments.h"

// The number of each result kind, as EntryPointDescription::resultKind holds it.
#define KORVANE_KIND_NUMBER_NONE 0
#define KORVANE_KIND_NUMBER_VALUE 1
#define KORVANE_KIND_NUMBER_FILETIME 2

#if !defined(__ASSEMBLER__)

#include <windows.h>

#include <cstddef>

#include "loader/forwarding_entry_points.h"

enum EntryResultKind : ULONG {
  NoResult = KORVANE_KIND_NUMBER_NONE,            // returns nothing
  ValueResult = KORVANE_KIND_NUMBER_VALUE,        // a 32-bit value in EAX
  FileTimeResult = KORVANE_KIND_NUMBER_FILETIME,  // a FILETIME in EDX:EAX (RAX on the 64-bit platform)
};

// What the table says of one entry point, and where its thunk and record are.
struct EntryPointDescription {
  const char* key;      // export name looked up, e.g. "MAPIInitialize@4", "MAPILogon"
                        // (64-bit platform: always the bare name, "MAPIInitialize")
  ULONG argumentBytes;  // removed from the stack by the callee (32-bit platform)
  EntryResultKind resultKind;
  ULONG failureResult;  // returned when the call cannot be forwarded
  const void* thunk;    // the entry point itself
  ForwardingEntryPoint* record;
};

// All 141, in the table's order.
extern "C" const EntryPointDescription ForwardingEntryPointTable[KORVANE_ENTRY_POINT_COUNT];

// The assembly lays the descriptions out by these offsets.
#if defined(_WIN64)
static_assert(offsetof(EntryPointDescription, argumentBytes) == 8);
static_assert(offsetof(EntryPointDescription, thunk) == 24);
static_assert(sizeof(EntryPointDescription) == 40);
#else
static_assert(sizeof(EntryPointDescription) == 24);
#endif

#endif  // !defined(__ASSEMBLER__)
