// A test provider module, build/x86/echo_provider.dll, generated from the loader's table: it
// exports all 141 keys ("MAPIInitialize@4", "MAPILogon"...), each a stdcall function that
// answers with ComputeEchoValue of its key and arguments (EDX:EAX), removes its arguments and
// records the call. "EchoLastCall" reports the last call.
#include "loader/entry_point_table.h"
#include "tests/echo_provider/echo_value.h"

extern "C" {
// Written by the shared answer routine below.
const char* EchoLastKey = nullptr;
uint32_t EchoLastLow = 0;
uint32_t EchoLastHigh = 0;
uint32_t EchoCallCount = 0;
}

extern "C" __declspec(dllexport) void EchoLastCall(EchoCall* call) {
  call->key = EchoLastKey;
  call->value = EchoValue{EchoLastLow, EchoLastHigh};
  call->callCount = EchoCallCount;
}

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
  "  .section .rdata,\"dr\"\n"                                               \
  "EchoKey_" #name ":\n"                                                     \
  "  .asciz \"" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\"\n"       \
  "  .section .drectve\n"                                                    \
  "  .ascii \" -export:\\\"" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\\\"\"\n" \
  "  .text\n"                                                                \
  "  .balign 16\n"                                                           \
  "  .globl \"_" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\"\n"      \
  "\"_" KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) "\":\n"              \
  "  movl $EchoKey_" #name ", %edx\n"                                        \
  "  movl $" #argumentBytes ", %ecx\n"                                       \
  "  call EchoAnswer\n"                                                      \
  "  ret $" #argumentBytes "\n"

asm(KORVANE_ENTRY_POINTS(ECHO_EXPORT) "  .text\n");
