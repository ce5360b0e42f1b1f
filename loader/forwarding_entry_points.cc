#include "loader/forwarding_entry_points.h"

#include "loader/loader_platform.h"
#include "loader/provider_binding.h"

extern "C" FARPROC ResolveForwardingEntryPoint(ForwardingEntryPoint* record, const char* key) {
  // Staleness test: the module is looked at only when the generations are equal.
  if (record->resolvedGeneration != BindingGeneration || PeekProviderModule() == nullptr) {
    HMODULE module = ResolveProviderModule();
    // Stored even when empty, so that a lookup that found nothing is not repeated while the
    // binding lasts. Without a module there is nothing to look in (a null handle would name the
    // program itself).
    record->resolvedAddress =
        module != nullptr ? CurrentLoaderPlatform().GetProcAddress(module, key) : nullptr;
    // Read after the resolution, so that a binding made by it is counted.
    record->resolvedGeneration = BindingGeneration;
  }
  if (record->resolvedAddress == nullptr || PeekProviderModule() == nullptr) return nullptr;
  return record->resolvedAddress;
}

// The 32-bit thunks follow; the 64-bit build has its own, in forwarding_thunks_x64.cc.
#if !defined(_WIN64)

// Each entry point is a thunk under its stdcall symbol. Fast path, with the caller's stack
// untouched: the record's generation equals BindingGeneration, a module is active, and the
// record holds an address: jump to it, so that the export returns straight to the caller with
// its result (EAX, or EDX:EAX) and removes the arguments itself. No lookup, no allocation, no
// lock, no system call. Otherwise the slow path, on a 16-byte aligned stack, resolves; then
// the thunk jumps to its answer or fails: the failure result in EAX (EDX:EAX both 0 for a
// FILETIME), and `ret N` removes the arguments as the export would have.
#define KORVANE_FAIL_VALUE(failureResult) "  movl $" #failureResult ", %eax\n"
#define KORVANE_FAIL_FILETIME(failureResult) "  xorl %eax, %eax\n  xorl %edx, %edx\n"
#define KORVANE_FAIL_NONE(failureResult) ""

#define KORVANE_THUNK(name, argumentBytes, keyForm, resultKind, failureResult)              \
  "  .section .rdata,\"dr\"\n"                                                             \
  "KorvaneKey_" #name ":\n"                                                                \
  "  .asciz \"" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\"\n"                     \
  "  .data\n"                                                                              \
  "  .balign 8\n"                                                                          \
  "KorvaneRecord_" #name ":\n"                                                             \
  "  .long 0, 0\n"                                                                         \
  "  .text\n"                                                                              \
  "  .balign 16\n"                                                                         \
  "  .globl " KORVANE_ENTRY_SYMBOL(name, argumentBytes) "\n"                               \
  KORVANE_ENTRY_SYMBOL(name, argumentBytes) ":\n"                                          \
  "  movl KorvaneRecord_" #name "+4, %eax\n"                                               \
  "  cmpl _BindingGeneration, %eax\n"                                                      \
  "  jne 1f\n"                                                                             \
  "  cmpl $0, _ActiveProviderModule\n"                                                     \
  "  je 1f\n"                                                                              \
  "  movl KorvaneRecord_" #name ", %eax\n"                                                 \
  "  testl %eax, %eax\n"                                                                   \
  "  jz 2f\n"                                                                              \
  "  jmp *%eax\n"                                                                          \
  "1:\n"                                                                                   \
  "  pushl %ebp\n"                                                                         \
  "  movl %esp, %ebp\n"                                                                    \
  "  andl $-16, %esp\n"                                                                    \
  "  subl $8, %esp\n"                                                                      \
  "  pushl $KorvaneKey_" #name "\n"                                                        \
  "  pushl $KorvaneRecord_" #name "\n"                                                     \
  "  call _ResolveForwardingEntryPoint\n"                                                  \
  "  movl %ebp, %esp\n"                                                                    \
  "  popl %ebp\n"                                                                          \
  "  testl %eax, %eax\n"                                                                   \
  "  jz 2f\n"                                                                              \
  "  jmp *%eax\n"                                                                          \
  "2:\n"                                                                                   \
  KORVANE_FAIL_##resultKind(failureResult)                                                 \
  "  ret $" #argumentBytes "\n"

#define KORVANE_DESCRIPTION(name, argumentBytes, keyForm, resultKind, failureResult)        \
  "  .long KorvaneKey_" #name ", " #argumentBytes ", " KORVANE_KIND_NUMBER_##resultKind     \
  ", " #failureResult ", " KORVANE_ENTRY_SYMBOL(name, argumentBytes) ", KorvaneRecord_" #name \
  "\n"

asm(KORVANE_ENTRY_POINTS(KORVANE_THUNK)
    "  .section .rdata,\"dr\"\n"
    "  .balign 4\n"
    "  .globl _ForwardingEntryPointTable\n"
    "_ForwardingEntryPointTable:\n"
    KORVANE_ENTRY_POINTS(KORVANE_DESCRIPTION)
    "  .text\n");

#endif  // !defined(_WIN64)
