#include "app/run_identity.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "app/process_token_user.h"
#include "app/version_text.h"
#include "common/text_encoding.h"

namespace {

// A name from a call that fills a buffer of the size given in characters; asked once more with
// the size the call says it needs. Empty where the call fails.
template <typename Call>
std::wstring NameFrom(Call call) {
  std::wstring buffer(256, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    unsigned long size = static_cast<unsigned long>(buffer.size());
    if (call(buffer.data(), &size)) {
      // Cut at the terminator, not at size: on success GetUserNameW counts the terminator and
      // GetComputerNameW does not.
      buffer.resize(wcsnlen(buffer.data(), buffer.size()));
      return buffer;
    }
    if (size <= buffer.size()) break;  // a failure other than the size
    // For example, a call needing 300 characters fails at 256, and the second pass offers 300.
    buffer.assign(size, L'\0');
  }
  return {};
}

std::wstring ComputerName() {
  return NameFrom(
      [](wchar_t* buffer, unsigned long* size) { return GetComputerNameW(buffer, size) != FALSE; });
}

std::wstring PlainUserName() {
  return NameFrom([](wchar_t* buffer, unsigned long* size) { return GetUserNameW(buffer, size) != FALSE; });
}

}  // namespace

std::wstring AccountNameOf(PSID sid) {
  if (sid == nullptr) return {};
  std::wstring name(64, L'\0');
  std::wstring domain(64, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD nameSize = static_cast<DWORD>(name.size());
    DWORD domainSize = static_cast<DWORD>(domain.size());
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name.data(), &nameSize, domain.data(), &domainSize, &use)) {
      name.resize(wcsnlen(name.data(), name.size()));
      domain.resize(wcsnlen(domain.data(), domain.size()));
      if (name.empty() || domain.empty()) return name;
      return domain + L"\\" + name;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    // The sizes asked for count the terminating null.
    name.assign(nameSize > name.size() ? nameSize : name.size(), L'\0');
    domain.assign(domainSize > domain.size() ? domainSize : domain.size(), L'\0');
  }
  return {};
}

std::wstring RunUserName(FunctionRef<std::wstring()> accountName, FunctionRef<std::wstring()> plainName) {
  std::wstring name = accountName();
  return name.empty() ? plainName() : name;
}

std::string UtcTimeText(std::uint64_t fileTime) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(fileTime);
  time.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
  SYSTEMTIME parts;
  if (!FileTimeToSystemTime(&time, &parts)) return {};
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", parts.wYear,
                                   parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond);
  return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

RunIdentity ReadRunIdentity() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  RunIdentity identity;
  identity.time = UtcTimeText(static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime);
  identity.computer = Utf8FromWide(ComputerName());
  const ProcessTokenUser tokenUser;
  identity.user = Utf8FromWide(
      RunUserName([&] { return AccountNameOf(tokenUser.Sid()); }, [] { return PlainUserName(); }));
  identity.version = VersionText();
  return identity;
}
