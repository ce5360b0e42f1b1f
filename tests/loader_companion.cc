// A companion DLL that a provider imports (tests/loader_companion_provider.cc). When loaded it
// appends its own path to the file named by the environment variable KORVANE_COMPANION_TRACE,
// so that a test sees which copy was loaded: the one beside the provider or one planted
// beside the program.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    wchar_t trace[MAX_PATH] = {};
    char path[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"KORVANE_COMPANION_TRACE", trace, MAX_PATH);
    DWORD pathLength = GetModuleFileNameA(self, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH && pathLength > 0 && pathLength < MAX_PATH) {
      HANDLE file = CreateFileW(trace, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        SetFilePointer(file, 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(file, path, pathLength, &written, nullptr);
        WriteFile(file, "\r\n", 2, &written, nullptr);
        CloseHandle(file);
      }
    }
  }
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT CompanionAnswer() { return S_OK; }
