// Calls a stdcall function of any arity from a test: pushes the arguments, calls, and reports
// the result registers and how far the stack pointer moved across the call.
#pragma once

#include <windows.h>

#include <cstdint>

struct StdcallOutcome {
  uint32_t eax;
  uint32_t edx;
  // ESP after the call minus ESP before the arguments were pushed: 0 when the callee removed
  // exactly the arguments it was given.
  int32_t stackDelta;
};

// Pushes arguments[0..count) (the first argument ends up lowest, as a C caller does), sets EAX
// and EDX to 0xDEADBEEF, calls `function` and restores the stack pointer afterwards whatever
// the callee removed.
extern "C" void CallStdcall(const void* function, const uint32_t* arguments, uint32_t count,
                            StdcallOutcome* outcome);
