// The forwarding entry points of the 32-bit build: one thunk per entry of
// loader/entry_point_table.h under its stdcall symbol (_MAPIInitialize@4), with its key and its
// record.
//
// Fast path, with the caller's stack untouched: the record's generation equals
// BindingGeneration, a module is active, and the record holds an address: jump to it, so that
// the export returns straight to the caller with its result (EAX, or EDX:EAX) and removes the
// arguments itself. No lookup, no allocation, no lock, no system call. Otherwise the slow path,
// on a 16-byte aligned stack, calls ResolveForwardingEntryPoint; then the thunk jumps to its
// answer or fails: the failure result in EAX (EDX:EAX both 0 for a FILETIME), and `ret N`
// removes the arguments as the export would have.
#include "loader/entry_point_table.h"
#include "loader/forwarding_thunks_key_and_record.inc"

// Record (8 bytes): resolvedAddress at 0, resolvedGeneration at 4.
.macro KorvaneThunk name, argumentBytes, resultKind, failureResult, key:vararg
  KorvaneKeyAndRecord \name, 8, \key
  .text
  .balign 16
  .globl _\name\()@\argumentBytes
_\name\()@\argumentBytes:
  movl KorvaneRecord_\name+4, %eax
  cmpl _BindingGeneration, %eax
  jne 1f
  cmpl $0, _ActiveProviderModule
  je 1f
  movl KorvaneRecord_\name, %eax
  testl %eax, %eax
  jz 2f
  jmp *%eax
1:
  pushl %ebp
  movl %esp, %ebp
  andl $-16, %esp
  subl $8, %esp
  pushl $KorvaneKey_\name
  pushl $KorvaneRecord_\name
  call _ResolveForwardingEntryPoint
  movl %ebp, %esp
  popl %ebp
  testl %eax, %eax
  jz 2f
  jmp *%eax
2:
  .ifc \resultKind,VALUE
  movl $\failureResult, %eax
  .endif
  .ifc \resultKind,FILETIME
  xorl %eax, %eax
  xorl %edx, %edx
  .endif
  ret $\argumentBytes
.endm

#define KORVANE_THUNK(name, argumentBytes, keyForm, resultKind, failureResult) \
  KorvaneThunk name, argumentBytes, resultKind, failureResult,                 \
      KORVANE_ENTRY_KEY(name, argumentBytes, keyForm);

KORVANE_ENTRY_POINTS(KORVANE_THUNK)
