// The Windows calls that the messaging runtime loader makes, behind one abstract interface so
// that they can be mocked out for tests: a test installs a scripted or counting platform and
// sees every registry read, module load, lookup and release the loader makes. The real
// platform, used by default, calls straight through to Windows.
#pragma once

#include <windows.h>

class LoaderPlatform {
 public:
  virtual ~LoaderPlatform() = default;

  // Registry reads.
  virtual LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access,
                                HKEY* result) = 0;
  virtual LSTATUS RegQueryValueExW(HKEY key, const wchar_t* valueName, DWORD* type, BYTE* data,
                                   DWORD* dataSize) = 0;
  virtual LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* type, BYTE* data,
                                   DWORD* dataSize) = 0;
  virtual LSTATUS RegCloseKey(HKEY key) = 0;

  // Paths.
  virtual UINT GetSystemDirectoryW(wchar_t* buffer, UINT size) = 0;
  virtual DWORD ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* destination, DWORD size) = 0;

  // Module services.
  virtual HMODULE LoadLibraryW(const wchar_t* fileName) = 0;
  virtual HMODULE LoadLibraryExW(const wchar_t* fileName, HANDLE reserved, DWORD flags) = 0;
  virtual BOOL GetModuleHandleExW(DWORD flags, const wchar_t* moduleName, HMODULE* module) = 0;
  virtual DWORD GetModuleFileNameW(HMODULE module, wchar_t* fileName, DWORD size) = 0;
  virtual FARPROC GetProcAddress(HMODULE module, const char* name) = 0;
  virtual BOOL FreeLibrary(HMODULE module) = 0;
};

// The platform that the loader uses now: the real one unless a test installed another.
LoaderPlatform& CurrentLoaderPlatform();

// Makes the loader use `platform` (null: the real one again) and returns the one used before.
// The platform must outlive its use; tests install theirs for the length of one test.
LoaderPlatform* InstallLoaderPlatform(LoaderPlatform* platform);
