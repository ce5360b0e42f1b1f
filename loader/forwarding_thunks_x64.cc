// The forwarding entry points of the 64-bit build: one thunk per entry of
// loader/entry_point_table.h, under the function's plain C name, looking its export up by the
// bare name (a 64-bit provider exports its functions without the "@" part). The caller removes
// the arguments on this platform, so a thunk never does.
#include "loader/forwarding_entry_points.h"

#include "loader/provider_binding.h"

#if defined(_WIN64)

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
#define KORVANE_FAIL_VALUE(failureResult) "  movl $" #failureResult ", %eax\n"
#define KORVANE_FAIL_FILETIME(failureResult) "  xorl %eax, %eax\n"
#define KORVANE_FAIL_NONE(failureResult) ""

#define KORVANE_THUNK(name, argumentBytes, keyForm, resultKind, failureResult)              \
  "  .section .rdata,\"dr\"\n"                                                             \
  "KorvaneKey_" #name ":\n"                                                                \
  "  .asciz \"" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\"\n"                     \
  "  .data\n"                                                                              \
  "  .balign 8\n"                                                                          \
  "KorvaneRecord_" #name ":\n"                                                             \
  "  .quad 0\n"                                                                            \
  "  .long 0, 0\n"                                                                         \
  "  .text\n"                                                                              \
  "  .balign 16\n"                                                                         \
  "  .globl " KORVANE_ENTRY_SYMBOL(name, argumentBytes) "\n"                               \
  "  .def " KORVANE_ENTRY_SYMBOL(name, argumentBytes) "; .scl 2; .type 32; .endef\n"       \
  "  .seh_proc " KORVANE_ENTRY_SYMBOL(name, argumentBytes) "\n"                            \
  KORVANE_ENTRY_SYMBOL(name, argumentBytes) ":\n"                                          \
  "  movl KorvaneRecord_" #name "+8(%rip), %eax\n"                                         \
  "  cmpl BindingGeneration(%rip), %eax\n"                                                 \
  "  jne 1f\n"                                                                             \
  "  cmpq $0, ActiveProviderModule(%rip)\n"                                                \
  "  je 1f\n"                                                                              \
  "  movq KorvaneRecord_" #name "(%rip), %rax\n"                                           \
  "  testq %rax, %rax\n"                                                                   \
  "  jz 2f\n"                                                                              \
  "  jmp *%rax\n"                                                                          \
  "1:\n"                                                                                   \
  "  subq $136, %rsp\n"                                                                    \
  "  .seh_stackalloc 136\n"                                                                \
  "  .seh_endprologue\n"                                                                   \
  "  movdqa %xmm0, 32(%rsp)\n"                                                             \
  "  movdqa %xmm1, 48(%rsp)\n"                                                             \
  "  movdqa %xmm2, 64(%rsp)\n"                                                             \
  "  movdqa %xmm3, 80(%rsp)\n"                                                             \
  "  movq %rcx, 96(%rsp)\n"                                                                \
  "  movq %rdx, 104(%rsp)\n"                                                               \
  "  movq %r8, 112(%rsp)\n"                                                                \
  "  movq %r9, 120(%rsp)\n"                                                                \
  "  leaq KorvaneRecord_" #name "(%rip), %rcx\n"                                           \
  "  leaq KorvaneKey_" #name "(%rip), %rdx\n"                                              \
  "  call ResolveForwardingEntryPoint\n"                                                   \
  "  movdqa 32(%rsp), %xmm0\n"                                                             \
  "  movdqa 48(%rsp), %xmm1\n"                                                             \
  "  movdqa 64(%rsp), %xmm2\n"                                                             \
  "  movdqa 80(%rsp), %xmm3\n"                                                             \
  "  movq 96(%rsp), %rcx\n"                                                                \
  "  movq 104(%rsp), %rdx\n"                                                               \
  "  movq 112(%rsp), %r8\n"                                                                \
  "  movq 120(%rsp), %r9\n"                                                                \
  "  addq $136, %rsp\n"                                                                    \
  "  testq %rax, %rax\n"                                                                   \
  "  jz 2f\n"                                                                              \
  "  jmp *%rax\n"                                                                          \
  "2:\n"                                                                                   \
  KORVANE_FAIL_##resultKind(failureResult)                                                 \
  "  ret\n"                                                                                \
  "  .seh_endproc\n"

// One EntryPointDescription: key, argumentBytes, resultKind, failureResult, padding, thunk,
// record.
#define KORVANE_DESCRIPTION(name, argumentBytes, keyForm, resultKind, failureResult)        \
  "  .quad KorvaneKey_" #name "\n"                                                         \
  "  .long " #argumentBytes ", " KORVANE_KIND_NUMBER_##resultKind ", " #failureResult      \
  ", 0\n"                                                                                  \
  "  .quad " KORVANE_ENTRY_SYMBOL(name, argumentBytes) ", KorvaneRecord_" #name "\n"

asm(KORVANE_ENTRY_POINTS(KORVANE_THUNK)
    "  .section .rdata,\"dr\"\n"
    "  .balign 8\n"
    "  .globl ForwardingEntryPointTable\n"
    "ForwardingEntryPointTable:\n"
    KORVANE_ENTRY_POINTS(KORVANE_DESCRIPTION)
    "  .text\n");

#endif  // defined(_WIN64)
