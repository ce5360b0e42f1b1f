// A scripted, counting stand-in for the loader's Windows calls. A test fills in the registry
// keys and values, the modules that are "loaded", "loadable" or "system stubs", and their
// exports; the platform answers from that script, counts every call by function name and logs
// the registry keys opened and closed and the names looked up. Handles of real modules (loaded
// by the test itself) may be added as real: lookups and frees on them go to Windows.
//
// Installed for the length of a scope with ScopedLoaderPlatform.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "loader/loader_platform.h"

class FakeLoaderPlatform : public LoaderPlatform {
 public:
  // Registry script. Key paths start with "HKLM\", or "HKLM-other\" for the keys of the other
  // registry view (opened with KEY_WOW64_32KEY or KEY_WOW64_64KEY); names compare without case.
  void AddKey(const std::wstring& path);
  void SetValue(const std::wstring& keyPath, const std::wstring& name, DWORD type, std::vector<BYTE> data);
  // A wide string value with its terminator (`terminated` false: without it).
  void SetWideValue(const std::wstring& keyPath, const std::wstring& name, DWORD type,
                    const std::wstring& text, bool terminated = true);
  // A narrow string value with its terminator, as the "A" read returns it.
  void SetNarrowValue(const std::wstring& keyPath, const std::wstring& name, const std::string& text);

  // Module script. A fake module handle is any distinct non-null value, e.g. FakeModule(1).
  static HMODULE FakeModule(int n) { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x10000 * n)); }
  std::map<std::wstring, HMODULE> loadedModules;  // GetModuleHandleExW, by file name
  std::map<std::wstring, HMODULE> loadableFiles;  // LoadLibraryW or LoadLibraryExW, by exact path
  std::map<std::wstring, HMODULE> systemStubs;    // LoadLibraryExW with the system-directory flag
  std::map<std::pair<HMODULE, std::string>, FARPROC> exports;
  std::set<HMODULE> realModules;
  std::map<HMODULE, std::wstring> moduleFileNames;  // GetModuleFileNameW

  std::wstring systemDirectory = L"C:\\windows\\system32";
  bool systemDirectoryFails = false;
  bool expansionFails = false;

  // What the loader did.
  int Count(const std::string& function) const;
  int TotalCalls() const;
  int FreeCount(HMODULE module) const;
  // References taken (loads, GetModuleHandleExW hits) minus those given back, per fake module.
  int OutstandingReferences(HMODULE module) const;
  std::vector<std::wstring> keyLog;  // "open HKLM\...", "open failed HKLM\...", "close HKLM\..."
  std::vector<REGSAM> keyAccess;     // the access asked for by each RegOpenKeyExW
  std::vector<std::string> lookups;  // names passed to GetProcAddress
  // The candidates' loads, in order: "plain <path>" for LoadLibraryW, "altered <path>" for
  // LoadLibraryExW with LOAD_WITH_ALTERED_SEARCH_PATH.
  std::vector<std::wstring> libraryLoads;
  std::vector<std::pair<std::wstring, DWORD>> libraryExLoads;  // LoadLibraryExW name and flags
  std::vector<DWORD> queryBufferSizes;                         // byte sizes passed to RegQueryValueExW/A
  int OpenKeyCount() const { return static_cast<int>(openKeys_.size()); }
  void ResetLog();

  // LoaderPlatform.
  LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result) override;
  LSTATUS RegQueryValueExW(HKEY key, const wchar_t* valueName, DWORD* type, BYTE* data,
                           DWORD* dataSize) override;
  LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* type, BYTE* data,
                           DWORD* dataSize) override;
  LSTATUS RegCloseKey(HKEY key) override;
  UINT GetSystemDirectoryW(wchar_t* buffer, UINT size) override;
  DWORD ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* destination, DWORD size) override;
  HMODULE LoadLibraryW(const wchar_t* fileName) override;
  HMODULE LoadLibraryExW(const wchar_t* fileName, HANDLE reserved, DWORD flags) override;
  BOOL GetModuleHandleExW(DWORD flags, const wchar_t* moduleName, HMODULE* module) override;
  DWORD GetModuleFileNameW(HMODULE module, wchar_t* fileName, DWORD size) override;
  FARPROC GetProcAddress(HMODULE module, const char* name) override;
  BOOL FreeLibrary(HMODULE module) override;

 private:
  struct Value {
    DWORD type;
    std::vector<BYTE> data;
  };
  void Called(const char* function) { ++calls_[function]; }
  LSTATUS Query(HKEY key, const std::wstring& valueName, DWORD* type, BYTE* data, DWORD* dataSize);
  HMODULE Take(HMODULE module);

  std::map<std::wstring, std::map<std::wstring, Value>> keys_;  // lower-case paths and names
  std::map<HKEY, std::wstring> openKeys_;
  uintptr_t nextKey_ = 0x5000;
  std::map<std::string, int> calls_;
  std::map<HMODULE, int> references_;
  std::map<HMODULE, int> frees_;
};

// Installs a platform for the length of a scope and puts the previous one back.
class ScopedLoaderPlatform {
 public:
  explicit ScopedLoaderPlatform(LoaderPlatform* platform) : previous_(InstallLoaderPlatform(platform)) {}
  ScopedLoaderPlatform(const ScopedLoaderPlatform&) = delete;
  ScopedLoaderPlatform& operator=(const ScopedLoaderPlatform&) = delete;
  ~ScopedLoaderPlatform() { InstallLoaderPlatform(previous_); }

 private:
  LoaderPlatform* previous_;
};

// Narrow text of a wide string (ASCII test paths), for messages.
std::string Narrow(const std::wstring& text);
