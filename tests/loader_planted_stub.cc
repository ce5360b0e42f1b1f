// A planted "mapi32.dll": when loaded it appends a line to the file named by the environment
// variable KORVANE_PLANT_TRACE, and it answers "FGetComponentPath" with the path in
// KORVANE_PLANT_ANSWER, so that a loader that ran it would also bind what it names.
#include <windows.h>

#include <cstring>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    wchar_t trace[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"KORVANE_PLANT_TRACE", trace, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      HANDLE file = CreateFileW(trace, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        SetFilePointer(file, 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(file, "loaded\r\n", 8, &written, nullptr);
        CloseHandle(file);
      }
    }
  }
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI FGetComponentPath(const char*, const char*,
                                                               char* path, DWORD capacity, BOOL) {
  DWORD length = GetEnvironmentVariableA("KORVANE_PLANT_ANSWER", path, capacity);
  return length > 0 && length < capacity;
}
