// ForwardingEntryPointTable (tests/forwarding_entry_point_table.h): one EntryPointDescription
// per row of loader/entry_point_table.h, pointing at the thunk, the key (KorvaneKey_<name>) and
// the record (KorvaneRecord_<name>) that the loader's thunk files define for it.
#include "tests/forwarding_entry_point_table.h"

#if defined(__x86_64__)
// key, argumentBytes, resultKind, failureResult, padding, thunk, record.
.macro KorvaneDescription name, argumentBytes, kindNumber, failureResult
  .quad KorvaneKey_\name
  .long \argumentBytes, \kindNumber, \failureResult, 0
  .quad \name, KorvaneRecord_\name
.endm
#define KORVANE_TABLE ForwardingEntryPointTable
#define KORVANE_TABLE_ALIGNMENT 8
#else
// key, argumentBytes, resultKind, failureResult, thunk (its stdcall symbol), record.
.macro KorvaneDescription name, argumentBytes, kindNumber, failureResult
  .long KorvaneKey_\name, \argumentBytes, \kindNumber, \failureResult, _\name\()@\argumentBytes, KorvaneRecord_\name
.endm
#define KORVANE_TABLE _ForwardingEntryPointTable
#define KORVANE_TABLE_ALIGNMENT 4
#endif

#define KORVANE_DESCRIPTION(name, argumentBytes, keyForm, resultKind, failureResult) \
  KorvaneDescription name, argumentBytes, KORVANE_KIND_NUMBER_##resultKind, failureResult;

  .section .rdata,"dr"
  .balign KORVANE_TABLE_ALIGNMENT
  .globl KORVANE_TABLE
KORVANE_TABLE:
KORVANE_ENTRY_POINTS(KORVANE_DESCRIPTION)
