/*
 * Answers the loader's registry, module and path calls from maps that a test fills in, and records
 * what was asked. Registry data flows from the setters into one map of lower-case key paths; an
 * open yields a made-up handle that stands for such a path, and queries go from handle to path to
 * value. Loads and module-handle hits pass through one helper that counts the reference, which
 * FreeLibrary counts back down. Modules listed as real are also referenced, searched and freed
 * through Windows, so their true load count keeps step.
 */
#include "tests/loader_fake_platform.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace {

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
// 0x00E9, not 0xFFE9.
std::wstring Widen(const char* text) {
  std::wstring wide;
  for (const char* p = text; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  return wide;
}

}  // namespace

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
}

void FakeLoaderPlatform::AddKey(const std::wstring& path) {
  // The key and every key above it (below "HKLM").
  std::wstring lower = Lower(path);
  // Searching from index 5 steps over the backslash of "hklm\". For "HKLM\Software\Clients" the
  // loop finds the one at 13 and adds "hklm\software"; the full path is added after it. Indexing
  // the map creates a missing key and leaves the values of an existing one alone.
  for (size_t slash = lower.find(L'\\', 5); slash != std::wstring::npos;
       slash = lower.find(L'\\', slash + 1)) {
    keys_[lower.substr(0, slash)];
  }
  keys_[lower];
}

void FakeLoaderPlatform::SetValue(const std::wstring& keyPath, const std::wstring& name, DWORD type,
                                  std::vector<BYTE> data) {
  AddKey(keyPath);
  keys_[Lower(keyPath)][Lower(name)] = Value{type, std::move(data)};
}

// The size is in bytes: "ab" gives 6 with the terminator and 4 without, which lets a test store a
// string that is not terminated.
void FakeLoaderPlatform::SetWideValue(const std::wstring& keyPath, const std::wstring& name, DWORD type,
                                      const std::wstring& text, bool terminated) {
  std::vector<BYTE> data((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t), 0);
  std::memcpy(data.data(), text.data(), text.size() * sizeof(wchar_t));
  SetValue(keyPath, name, type, std::move(data));
}

void FakeLoaderPlatform::SetNarrowValue(const std::wstring& keyPath, const std::wstring& name,
                                        const std::string& text) {
  std::vector<BYTE> data(text.begin(), text.end());
  data.push_back(0);
  SetValue(keyPath, name, REG_SZ, std::move(data));
}

int FakeLoaderPlatform::Count(const std::string& function) const {
  auto it = calls_.find(function);
  return it == calls_.end() ? 0 : it->second;
}

int FakeLoaderPlatform::TotalCalls() const {
  int total = 0;
  for (const auto& [name, count] : calls_) total += count;
  return total;
}

int FakeLoaderPlatform::FreeCount(HMODULE module) const {
  auto it = frees_.find(module);
  return it == frees_.end() ? 0 : it->second;
}

int FakeLoaderPlatform::OutstandingReferences(HMODULE module) const {
  auto it = references_.find(module);
  return it == references_.end() ? 0 : it->second;
}

// References and open keys are kept, since they describe handles still held: OutstandingReferences
// and OpenKeyCount carry on across a reset, while FreeCount starts again from 0.
void FakeLoaderPlatform::ResetLog() {
  calls_.clear();
  frees_.clear();
  keyLog.clear();
  keyAccess.clear();
  lookups.clear();
  libraryLoads.clear();
  libraryExLoads.clear();
  queryBufferSizes.clear();
}

LSTATUS FakeLoaderPlatform::RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD, REGSAM access,
                                          HKEY* result) {
  Called("RegOpenKeyExW");
  keyAccess.push_back(access);
  std::wstring parent;
  if (key == HKEY_LOCAL_MACHINE) {
    // The view flags matter only for opens directly under HKEY_LOCAL_MACHINE. A subkey opened
    // through another handle stays in the view of its parent, because the parent's stored path is
    // the prefix.
    parent = (access & (KEY_WOW64_32KEY | KEY_WOW64_64KEY)) != 0 ? L"hklm-other" : L"hklm";
  } else {
    auto it = openKeys_.find(key);
    if (it == openKeys_.end()) return ERROR_INVALID_HANDLE;
    parent = it->second;
  }
  std::wstring path = parent + L"\\" + Lower(subKey);
  if (keys_.find(path) == keys_.end()) {
    keyLog.push_back(L"open failed " + path);
    return ERROR_FILE_NOT_FOUND;
  }
  // Handle values are not reused, so a closed handle is no longer found and gets
  // ERROR_INVALID_HANDLE even after later opens.
  HKEY handle = reinterpret_cast<HKEY>(nextKey_);
  nextKey_ += 4;
  openKeys_[handle] = path;
  // Logged paths are in lower case, such as "open hklm\software", whatever case the caller used.
  keyLog.push_back(L"open " + path);
  *result = handle;
  return ERROR_SUCCESS;
}

LSTATUS FakeLoaderPlatform::Query(HKEY key, const std::wstring& valueName, DWORD* type, BYTE* data,
                                  DWORD* dataSize) {
  // Recorded before any check, so failed queries leave an entry too, and it holds the caller's
  // size before that is overwritten below.
  queryBufferSizes.push_back(dataSize ? *dataSize : 0);
  auto open = openKeys_.find(key);
  if (open == openKeys_.end()) return ERROR_INVALID_HANDLE;
  const auto& values = keys_[open->second];
  auto it = values.find(Lower(valueName));
  if (it == values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& value = it->second;
  if (type) *type = value.type;
  DWORD needed = static_cast<DWORD>(value.data.size());
  // A null buffer is a size request and succeeds with the needed byte count. A buffer that is too
  // small gets the same count with ERROR_MORE_DATA and no data: 4 bytes offered for a 6-byte value
  // reports 6.
  if (data != nullptr && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr) std::memcpy(data, value.data.data(), needed);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

LSTATUS FakeLoaderPlatform::RegQueryValueExW(HKEY key, const wchar_t* valueName, DWORD* type, BYTE* data,
                                             DWORD* dataSize) {
  Called("RegQueryValueExW");
  return Query(key, valueName, type, data, dataSize);
}

// Only the value name is converted. The stored bytes come back as they are, so the script must
// hold narrow text for this read.
LSTATUS FakeLoaderPlatform::RegQueryValueExA(HKEY key, const char* valueName, DWORD* type, BYTE* data,
                                             DWORD* dataSize) {
  Called("RegQueryValueExA");
  return Query(key, Widen(valueName), type, data, dataSize);
}

LSTATUS FakeLoaderPlatform::RegCloseKey(HKEY key) {
  Called("RegCloseKey");
  auto it = openKeys_.find(key);
  if (it == openKeys_.end()) return ERROR_INVALID_HANDLE;
  keyLog.push_back(L"close " + it->second);
  openKeys_.erase(it);
  return ERROR_SUCCESS;
}

UINT FakeLoaderPlatform::GetSystemDirectoryW(wchar_t* buffer, UINT size) {
  Called("GetSystemDirectoryW");
  if (systemDirectoryFails) return 0;
  UINT length = static_cast<UINT>(systemDirectory.size());
  // The result excludes the terminator on success and includes it when the buffer is too small:
  // for the default 19-character directory, a size of 20 returns 19 and a size of 19 returns 20.
  if (length + 1 > size) return length + 1;
  std::wmemcpy(buffer, systemDirectory.c_str(), length + 1);
  return length;
}

DWORD FakeLoaderPlatform::ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* destination, DWORD size) {
  Called("ExpandEnvironmentStringsW");
  if (expansionFails) return 0;
  // Expansion is done by Windows with the environment of the test process, so variables must be
  // set there.
  return ::ExpandEnvironmentStringsW(source, destination, size);
}

// Every successful load or module-handle hit comes through here, which keeps references_ balanced
// against FreeLibrary. A null scripted module counts as a failed load and takes no reference.
HMODULE FakeLoaderPlatform::Take(HMODULE module) {
  if (module == nullptr) return nullptr;
  ++references_[module];
  // A real module gets a real reference, which the loader's FreeLibrary gives back.
  HMODULE again = nullptr;
  if (realModules.count(module)) {
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const wchar_t*>(module),
                         &again);
  }
  return module;
}

HMODULE FakeLoaderPlatform::LoadLibraryW(const wchar_t* fileName) {
  Called("LoadLibraryW");
  libraryLoads.push_back(L"plain " + std::wstring(fileName));
  // The path must match the script exactly, including case, unlike the stub and loaded-module
  // lookups, which lower the name first and so need lower-case entries in their maps.
  auto it = loadableFiles.find(fileName);
  return it == loadableFiles.end() ? nullptr : Take(it->second);
}

HMODULE FakeLoaderPlatform::LoadLibraryExW(const wchar_t* fileName, HANDLE, DWORD flags) {
  Called("LoadLibraryExW");
  libraryExLoads.emplace_back(fileName, flags);
  // An exact comparison: this flag combined with another does not count as a candidate load and
  // falls through to the stub rules.
  if (flags == LOAD_WITH_ALTERED_SEARCH_PATH) {
    libraryLoads.push_back(L"altered " + std::wstring(fileName));
    auto it = loadableFiles.find(fileName);
    return it == loadableFiles.end() ? nullptr : Take(it->second);
  }
  if ((flags & LOAD_LIBRARY_SEARCH_SYSTEM32) == 0) return nullptr;  // only stubs are scripted
  auto it = systemStubs.find(Lower(fileName));
  return it == systemStubs.end() ? nullptr : Take(it->second);
}

BOOL FakeLoaderPlatform::GetModuleHandleExW(DWORD flags, const wchar_t* moduleName, HMODULE* module) {
  Called("GetModuleHandleExW");
  *module = nullptr;
  if (flags != 0) return FALSE;  // the loader must take a reference
  auto it = loadedModules.find(Lower(moduleName));
  if (it == loadedModules.end()) return FALSE;
  *module = Take(it->second);
  return TRUE;
}

DWORD FakeLoaderPlatform::GetModuleFileNameW(HMODULE module, wchar_t* fileName, DWORD size) {
  Called("GetModuleFileNameW");
  auto it = moduleFileNames.find(module);
  // A size of 0 must stop here, since size - 1 below would wrap around.
  if (it == moduleFileNames.end() || size == 0) return 0;
  // As Windows does: a name that does not fit is cut short, terminated, and its size returned.
  const DWORD length = static_cast<DWORD>(std::min<size_t>(it->second.size(), size - 1));
  std::wmemcpy(fileName, it->second.c_str(), length);
  fileName[length] = L'\0';
  // For an 8-character name, a size of 5 stores 4 characters and a terminator and returns 5; a
  // size of 9 stores all 8 and returns 8.
  return it->second.size() >= size ? size : length;
}

FARPROC FakeLoaderPlatform::GetProcAddress(HMODULE module, const char* name) {
  Called("GetProcAddress");
  // The name is stored as a string, so it must be text and not an ordinal.
  lookups.push_back(name);
  if (realModules.count(module)) return ::GetProcAddress(module, name);
  auto it = exports.find({module, name});
  return it == exports.end() ? nullptr : it->second;
}

BOOL FakeLoaderPlatform::FreeLibrary(HMODULE module) {
  Called("FreeLibrary");
  ++frees_[module];
  // The count may go below zero: one free more than was taken shows up as -1 in
  // OutstandingReferences.
  --references_[module];
  if (realModules.count(module)) return ::FreeLibrary(module);
  return TRUE;
}
