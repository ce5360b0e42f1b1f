// Registry helpers for tests that register a provider the way a mail client does.
#pragma once

#include <windows.h>

#include <string>

// The mail client's registration key under HKEY_LOCAL_MACHINE.
constexpr wchar_t kMailClientKey[] = L"Software\\Clients\\Mail\\Microsoft Outlook";

// Owns an open registry key and closes it when it goes out of scope.
class UniqueRegistryKey {
 public:
  UniqueRegistryKey() = default;
  UniqueRegistryKey(const UniqueRegistryKey&) = delete;
  UniqueRegistryKey& operator=(const UniqueRegistryKey&) = delete;
  ~UniqueRegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }
  HKEY* Out() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

// Narrow text of the ANSI code page as UTF-16.
inline std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}
