// A test provider module, build/<platform>/echo_provider.dll, generated from the loader's table:
// it exports all 141 keys ("MAPIInitialize@4", "MAPILogon"...; in the 64-bit build the bare
// names, "MAPIInitialize"), each a function that answers with ComputeEchoValue of its key and
// arguments (EDX:EAX, or RAX in the 64-bit build), removes its arguments where the platform
// has the callee do so, and records the call. "EchoLastCall" reports the last call.
#include <cstring>

#include "tests/echo_provider/echo_value.h"
#include "tests/entry_point_arguments.h"

extern "C" {
// Written by the shared answer routine below.
const char* EchoLastKey = nullptr;
uint32_t EchoLastLow = 0;
uint32_t EchoLastHigh = 0;
uint32_t EchoCallCount = 0;
#if defined(_WIN64)
uint32_t EchoLastArgumentCount = 0;
uint64_t EchoLastArguments[16] = {};
uint64_t EchoLastFloatRegisters[4] = {};
#endif
}

extern "C" __declspec(dllexport) void EchoLastCall(EchoCall* call) {
  call->key = EchoLastKey;
  call->value = EchoValue{EchoLastLow, EchoLastHigh};
  call->callCount = EchoCallCount;
#if defined(_WIN64)
  call->argumentCount = EchoLastArgumentCount;
  std::memcpy(call->arguments, EchoLastArguments, sizeof call->arguments);
  std::memcpy(call->floatRegisters, EchoLastFloatRegisters, sizeof call->floatRegisters);
#endif
}

// The key as a string (EchoKey_<name>), the linker directive that exports it by name, and the
// start of the export's code; the two platforms differ only in the code that follows.
#define ECHO_KEY_AND_EXPORT(name, argumentBytes, keyForm) \
  "  .section .rdata,\"dr\"\n"                                                            \
  "EchoKey_" #name ":\n"                                                                  \
  "  .asciz \"" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\"\n"                    \
  "  .section .drectve\n"                                                                 \
  "  .ascii \" -export:\\\"" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\\\"\"\n" \
  "  .text\n"                                                                             \
  "  .balign 16\n"

#if !defined(_WIN64)

// EchoAnswer: EDX = key, ECX = argument bytes; the arguments start above the two return
// addresses (the export's and its caller's). Returns the value in EDX:EAX and records it;
// keeps EBX, ESI, EDI and EBP.
asm("  .text\n"
    "  .balign 16\n"
    "EchoAnswer:\n"
    "  pushl %esi\n"
    "  pushl %ebx\n"
    "  pushl %ecx\n"
    "  movl %edx, _EchoLastKey\n"
    "  movl $2166136261, %eax\n"
    "  movl %edx, %esi\n"
    "1:\n"
    "  movzbl (%esi), %ebx\n"
    "  testl %ebx, %ebx\n"
    "  jz 2f\n"
    "  xorl %ebx, %eax\n"
    "  imull $16777619, %eax, %eax\n"
    "  incl %esi\n"
    "  jmp 1b\n"
    "2:\n"
    "  leal 20(%esp), %esi\n"
    "3:\n"
    "  testl %ecx, %ecx\n"
    "  jz 4f\n"
    "  movzbl (%esi), %ebx\n"
    "  xorl %ebx, %eax\n"
    "  imull $16777619, %eax, %eax\n"
    "  incl %esi\n"
    "  decl %ecx\n"
    "  jmp 3b\n"
    "4:\n"
    "  popl %ecx\n"
    "  imull $0x9E3779B1, %eax, %edx\n"
    "  addl %ecx, %edx\n"
    "  movl %eax, _EchoLastLow\n"
    "  movl %edx, _EchoLastHigh\n"
    "  incl _EchoCallCount\n"
    "  popl %ebx\n"
    "  popl %esi\n"
    "  ret\n");

// One export per key: the symbol is "_" and the key, exported by name through the linker
// directives section.
#define ECHO_EXPORT(name, argumentBytes, keyForm, resultKind, failureResult) \
  ECHO_KEY_AND_EXPORT(name, argumentBytes, keyForm)                          \
  "  .globl \"_" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\"\n"      \
  "\"_" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\":\n"              \
  "  movl $EchoKey_" #name ", %edx\n"                                        \
  "  movl $" #argumentBytes ", %ecx\n"                                       \
  "  call EchoAnswer\n"                                                      \
  "  ret $" #argumentBytes "\n"

asm(KORVANE_ENTRY_POINTS(ECHO_EXPORT) "  .text\n");

#else  // the 64-bit platform

// EchoAnswer: R10 = key, R11D = argument count; entered by a jump from the export, so the
// caller's return address is at RSP and its 32 bytes of shadow space above it. The four
// register arguments are stored into that shadow space (which belongs to the callee), so that
// all arguments lie in 8-byte slots from 8(%rsp) on, first argument first. Returns the value
// in RAX (low half EAX, high half above it) and records it; uses only volatile registers and
// leaves RSP alone (a leaf).
asm("  .text\n"
    "  .balign 16\n"
    "EchoAnswer:\n"
    "  movq %rcx, 8(%rsp)\n"
    "  movq %rdx, 16(%rsp)\n"
    "  movq %r8, 24(%rsp)\n"
    "  movq %r9, 32(%rsp)\n"
    "  movq %xmm0, EchoLastFloatRegisters(%rip)\n"
    "  movq %xmm1, EchoLastFloatRegisters+8(%rip)\n"
    "  movq %xmm2, EchoLastFloatRegisters+16(%rip)\n"
    "  movq %xmm3, EchoLastFloatRegisters+24(%rip)\n"
    "  movq %r10, EchoLastKey(%rip)\n"
    "  movl %r11d, EchoLastArgumentCount(%rip)\n"
    // Keep the first 16 slots.
    "  leaq 8(%rsp), %rcx\n"
    "  leaq EchoLastArguments(%rip), %rdx\n"
    "  movl %r11d, %r8d\n"
    "  cmpl $16, %r8d\n"
    "  jbe 1f\n"
    "  movl $16, %r8d\n"
    "1:\n"
    "  testl %r8d, %r8d\n"
    "  jz 2f\n"
    "  movq (%rcx), %r9\n"
    "  movq %r9, (%rdx)\n"
    "  addq $8, %rcx\n"
    "  addq $8, %rdx\n"
    "  decl %r8d\n"
    "  jmp 1b\n"
    // FNV-1a over the key, then over count * 8 argument bytes.
    "2:\n"
    "  movl $2166136261, %eax\n"
    "  movq %r10, %rcx\n"
    "3:\n"
    "  movzbl (%rcx), %edx\n"
    "  testl %edx, %edx\n"
    "  jz 4f\n"
    "  xorl %edx, %eax\n"
    "  imull $16777619, %eax, %eax\n"
    "  incq %rcx\n"
    "  jmp 3b\n"
    "4:\n"
    "  leaq 8(%rsp), %rcx\n"
    "  movl %r11d, %r8d\n"
    "  shll $3, %r8d\n"
    "  movl %r8d, %r9d\n"
    "5:\n"
    "  testl %r8d, %r8d\n"
    "  jz 6f\n"
    "  movzbl (%rcx), %edx\n"
    "  xorl %edx, %eax\n"
    "  imull $16777619, %eax, %eax\n"
    "  incq %rcx\n"
    "  decl %r8d\n"
    "  jmp 5b\n"
    "6:\n"
    "  imull $0x9E3779B1, %eax, %edx\n"
    "  addl %r9d, %edx\n"
    "  movl %eax, EchoLastLow(%rip)\n"
    "  movl %edx, EchoLastHigh(%rip)\n"
    "  incl EchoCallCount(%rip)\n"
    "  shlq $32, %rdx\n"
    "  orq %rdx, %rax\n"
    "  ret\n");

// One export per key: the symbol is the key itself, exported by name through the linker
// directives section. The argument count comes from the table (FILETIME arguments are one
// slot each here).
#define ECHO_EXPORT(name, argumentBytes, keyForm, resultKind, failureResult) \
  ECHO_KEY_AND_EXPORT(name, argumentBytes, keyForm)                          \
  "  .globl " KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\n"                          \
  KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) ":\n"                                     \
  "  leaq EchoKey_" #name "(%rip), %r10\n"                                                  \
  "  movl $" KORVANE_STRINGIZE(KORVANE_ARGUMENT_COUNT_64(name, argumentBytes)) ", %r11d\n"   \
  "  jmp EchoAnswer\n"

asm(KORVANE_ENTRY_POINTS(ECHO_EXPORT) "  .text\n");

#endif  // !defined(_WIN64)
