// A planted "mapi32.dll": when loaded it appends a line to the file named by the environment
// variable KORVANE_PLANT_TRACE, and it answers "FGetComponentPath" with the path in
// KORVANE_PLANT_ANSWER, so that a loader that ran it would also bind what it names.
#include <windows.h>

#include "tests/support/trace_line.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) AppendTraceLine(L"KORVANE_PLANT_TRACE", "loaded", 6);
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI
    FGetComponentPath(const char*, const char*, char* path, DWORD capacity, BOOL) {
  DWORD length = GetEnvironmentVariableA("KORVANE_PLANT_ANSWER", path, capacity);
  return length > 0 && length < capacity;
}
