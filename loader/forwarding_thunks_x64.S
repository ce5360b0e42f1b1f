// The forwarding entry points of the 64-bit build: one thunk per entry of
// loader/entry_point_table.h under the function's plain C name, looking its export up by the
// bare name (a 64-bit provider exports its functions without the "@" part), with its key and its
// record. The caller removes the arguments on this platform, so a thunk never does.
//
// Fast path, with every register and the stack as the caller left them: the record's
// generation equals BindingGeneration, a module is active and the record holds an address:
// jump to it, so that the export returns straight to the caller with its result in RAX (a
// FILETIME comes back whole in RAX on this platform). No lookup, no allocation, no lock, no
// system call.
//
// Slow path: the four argument registers and their floating-point counterparts (RCX, RDX, R8,
// R9, XMM0-XMM3) are saved in the thunk's own frame, which keeps the stack 16-byte aligned and
// gives the resolver its 32 bytes of shadow space; after the resolver has answered they are
// restored and the thunk jumps to the answer, with the caller's stack exactly as on entry. No
// answer: the failure result in EAX (zero-extended to RAX; RAX 0 for a FILETIME) and a plain
// return. The unwind data describes the frame, so that a stack walk from inside the resolver
// passes through the thunk; the fast path comes before the frame is made, where the thunk is
// still a leaf.
//
// Frame below the return address (136 bytes, so that RSP is 16-byte aligned at the call):
//   0..31 shadow space, 32..95 XMM0-XMM3, 96..127 RCX, RDX, R8, R9, 128..135 padding.
#include "loader/entry_point_table.h"
#include "loader/forwarding_thunks_key_and_record.inc"

// Record (16 bytes): resolvedAddress at 0, resolvedGeneration at 8.
.macro KorvaneThunk name, resultKind, failureResult, key:vararg
  KorvaneKeyAndRecord \name, 16, \key
  .text
  .balign 16
  .globl \name
  .def \name; .scl 2; .type 32; .endef
  .seh_proc \name
\name:
  movl KorvaneRecord_\name+8(%rip), %eax
  cmpl BindingGeneration(%rip), %eax
  jne 1f
  cmpq $0, ActiveProviderModule(%rip)
  je 1f
  movq KorvaneRecord_\name(%rip), %rax
  testq %rax, %rax
  jz 2f
  jmp *%rax
1:
  subq $136, %rsp
  .seh_stackalloc 136
  .seh_endprologue
  movdqa %xmm0, 32(%rsp)
  movdqa %xmm1, 48(%rsp)
  movdqa %xmm2, 64(%rsp)
  movdqa %xmm3, 80(%rsp)
  movq %rcx, 96(%rsp)
  movq %rdx, 104(%rsp)
  movq %r8, 112(%rsp)
  movq %r9, 120(%rsp)
  leaq KorvaneRecord_\name(%rip), %rcx
  leaq KorvaneKey_\name(%rip), %rdx
  call ResolveForwardingEntryPoint
  movdqa 32(%rsp), %xmm0
  movdqa 48(%rsp), %xmm1
  movdqa 64(%rsp), %xmm2
  movdqa 80(%rsp), %xmm3
  movq 96(%rsp), %rcx
  movq 104(%rsp), %rdx
  movq 112(%rsp), %r8
  movq 120(%rsp), %r9
  addq $136, %rsp
  testq %rax, %rax
  jz 2f
  jmp *%rax
2:
  .ifc \resultKind,VALUE
  movl $\failureResult, %eax
  .endif
  .ifc \resultKind,FILETIME
  xorl %eax, %eax
  .endif
  ret
  .seh_endproc
.endm

#define KORVANE_THUNK(name, argumentBytes, keyForm, resultKind, failureResult) \
  KorvaneThunk name, resultKind, failureResult, KORVANE_ENTRY_KEY(name, argumentBytes, keyForm);

KORVANE_ENTRY_POINTS(KORVANE_THUNK)
