// Calls a function of any arity from a test on the 64-bit platform: passes the arguments the
// way a C caller does (the first four in RCX, RDX, R8 and R9 and, with the same bits, in
// XMM0-XMM3; the rest on the stack above 32 bytes of shadow space), calls, and reports RAX, how
// far the stack pointer moved across the call, and whether the callee kept the registers that
// it must keep.
#pragma once

#include <windows.h>

#include <cstdint>

struct X64CallOutcome {
  uint64_t rax;
  // RSP after the call minus RSP at the call: 0 when the callee left the stack as the platform
  // requires (here the caller removes the arguments).
  int64_t stackDelta;
  // 1 when RBX, RSI, RDI and R12-R15 came back with the values they had at the call.
  uint32_t calleeSavedKept;
};

// Sets RAX to 0xDEADBEEFDEADBEEF and the callee-saved registers to known values before the
// call, and restores the stack pointer afterwards whatever the callee did to it.
extern "C" void CallX64(const void* function, const uint64_t* arguments, uint32_t count,
                        X64CallOutcome* outcome);
