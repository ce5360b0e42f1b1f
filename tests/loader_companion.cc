// A companion DLL that a provider imports (tests/loader_companion_provider.cc). When loaded it
// appends its own path to the file named by the environment variable KORVANE_COMPANION_TRACE,
// so that a test sees which copy was loaded: the one beside the provider or one planted
// beside the program.
#include <windows.h>

#include "tests/support/trace_line.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH] = {};
    DWORD pathLength = GetModuleFileNameA(self, path, MAX_PATH);
    if (pathLength > 0 && pathLength < MAX_PATH)
      AppendTraceLine(L"KORVANE_COMPANION_TRACE", path, pathLength);
  }
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT CompanionAnswer() { return S_OK; }
