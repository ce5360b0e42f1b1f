// build/x86/bench/bench_provider.dll: the provider module of the loader benchmarks. Its one
// export, "UlPropSize@4", is as trivial as a function can be while still using its argument, so
// that a benchmark of it measures the cost of reaching it: through the tool's forwarding entry
// point, or through a pointer that GetProcAddress returned.
#include <windows.h>

#include <cstdint>

#include "messaging/records.h"

// Exported as "UlPropSize@4" (the stdcall decoration), the key the entry point looks up.
extern "C" __declspec(dllexport) ULONG STDAPICALLTYPE UlPropSize(SPropValue* lpProp) {
  return static_cast<ULONG>(reinterpret_cast<uintptr_t>(lpProp)) + 1;
}
