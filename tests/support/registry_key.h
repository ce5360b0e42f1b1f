// Registry helpers for tests that register a provider the way a mail client does.
#pragma once

#include <windows.h>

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
