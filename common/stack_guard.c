// The stack protector's guard and its failure handlers, in place of the toolchain's own: that
// one seeds the guard through the cryptographic service providers, which loads a dozen system
// DLLs into every run (tens of milliseconds under a busy console). The guard is seeded from the
// system's random generator instead. This file is compiled without the protector: the function
// that sets the guard must not check it.
#include <windows.h>

#include <stdint.h>

// RtlGenRandom, exported by advapi32.dll under this name.
BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

uintptr_t __stack_chk_guard;

static __attribute__((constructor)) void SeedStackGuard(void) {
  uintptr_t seed = 0;
  if (!SystemFunction036(&seed, sizeof seed) || seed == 0) {
    // No random bytes: what differs from run to run, still never zero.
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    seed = (uintptr_t)counter.QuadPart ^ ((uintptr_t)GetCurrentProcessId() << 16) ^ (uintptr_t)&seed;
  }
  // A NUL byte stops a string copy that runs over the guard.
  __stack_chk_guard = seed & ~(uintptr_t)0xFF;
  if (__stack_chk_guard == 0) __stack_chk_guard = (uintptr_t)0xFF0A0D00u;
}

// Ends the process at once, as the platform's own stack buffer checks do: nothing of the damaged
// state runs on.
static __attribute__((noreturn)) void Fail(const char* message, DWORD length) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, length, &written, NULL);
  TerminateProcess(GetCurrentProcess(), (UINT)STATUS_STACK_BUFFER_OVERRUN);
  for (;;) {
  }
}

__attribute__((noreturn)) void __stack_chk_fail(void) {
  static const char kMessage[] = "korvane: stack smashing detected: terminated\r\n";
  Fail(kMessage, sizeof kMessage - 1);
}

__attribute__((noreturn)) void __chk_fail(void) {
  static const char kMessage[] = "korvane: buffer overflow detected: terminated\r\n";
  Fail(kMessage, sizeof kMessage - 1);
}
