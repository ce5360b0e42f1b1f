// Registry helpers for tests that register a provider the way a mail client does.
#pragma once

#include <windows.h>

#include <cwchar>
#include <initializer_list>
#include <string>

#include "common/unique_resource.h"

// The mail client's registration key under HKEY_LOCAL_MACHINE.
constexpr wchar_t kMailClientKey[] = L"Software\\Clients\\Mail\\Microsoft Outlook";

struct RegistryKeyTraits {
  using Value = HKEY;
  static Value Empty() { return nullptr; }
  static void Close(Value key) { RegCloseKey(key); }
};

// An open registry key, closed when it goes out of scope.
using UniqueRegistryKey = UniqueResource<RegistryKeyTraits>;

// Narrow text of the ANSI code page as UTF-16.
inline std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// Wine's per-program DLL overrides (HKCU "Software\Wine\AppDefaults\<program>\DllOverrides"):
// each DLL set to `value` ("native", or "" for none at all) for the length of a scope, and the
// program's key removed afterwards.
class ScopedDllOverrides {
 public:
  ScopedDllOverrides(const std::wstring& program, std::initializer_list<const wchar_t*> dlls,
                     const wchar_t* value)
      : programKey_(L"Software\\Wine\\AppDefaults\\" + program),
        overridesKey_(programKey_ + L"\\DllOverrides") {
    UniqueRegistryKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, overridesKey_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        key.Out(), nullptr) != ERROR_SUCCESS) {
      return;
    }
    const DWORD bytes = static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t));
    for (const wchar_t* dll : dlls) {
      RegSetValueExW(key.get(), dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
    }
  }
  ScopedDllOverrides(const ScopedDllOverrides&) = delete;
  ScopedDllOverrides& operator=(const ScopedDllOverrides&) = delete;
  ~ScopedDllOverrides() {
    RegDeleteKeyW(HKEY_CURRENT_USER, overridesKey_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, programKey_.c_str());
  }

 private:
  std::wstring programKey_;
  std::wstring overridesKey_;
};
