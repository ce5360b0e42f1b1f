#include "loader/provider_search.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>

#include "common/text_encoding.h"
#include "loader/loader_platform.h"
#include "loader/provider_search_internal.h"

namespace provider_search_internal {
namespace {

// The system messaging stub's "FGetComponentPath".
using FGetComponentPathFunction = BOOL(WINAPI*)(const char* component, const char* qualifier, char* path,
                                                DWORD capacity, BOOL install);

// The route after `route`.
std::optional<Route> RouteAfter(Route route) {
  switch (route) {
    case Route::InstallerComponent:
      return Route::DllPathEx;
    case Route::DllPathEx:
      return Route::DllPath;
    case Route::DllPath:
      return Route::SystemDirectory;
    case Route::SystemDirectory:
      return std::nullopt;
  }
  return std::nullopt;
}

// True when the narrow text of kLongestPath bytes holds its terminator: a value that fills the
// whole read is never read past its end.
bool IsTerminated(const std::string& text) { return std::memchr(text.data(), 0, kLongestPath) != nullptr; }

// A narrow value of the client key, read into kLongestPath zero-filled bytes; its type is not
// examined. None when it cannot be read or fills the whole read.
std::optional<std::string> ReadNarrowValue(HKEY key, const char* valueName) {
  std::string value(kLongestPath, '\0');
  DWORD type = REG_NONE;
  DWORD size = kLongestPath;
  if (CurrentLoaderPlatform().RegQueryValueExA(key, valueName, &type, reinterpret_cast<BYTE*>(value.data()),
                                               &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// The messaging stub is loaded from the system directory only: a module of the same name in the
// program's folder or the current directory is never run.
UniqueHModule LoadMessagingStub(const wchar_t* fileName) {
  return UniqueHModule(
      CurrentLoaderPlatform().LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// The system messaging stub's "FGetComponentPath" of the installer component, in
// kLongestPath bytes; none when no stub serves or it reports failure.
std::optional<std::string> InstallerComponentPath(const std::string& component,
                                                  const std::string& qualifier) {
  UniqueHModule stub = LoadMessagingStub(L"mapi32.dll");
  if (!stub) stub = LoadMessagingStub(L"mapistub.dll");
  if (!stub) return std::nullopt;
  // Through void(*)(void), the one function type that converts to any other without a warning.
  auto query = reinterpret_cast<FGetComponentPathFunction>(reinterpret_cast<void (*)(void)>(
      CurrentLoaderPlatform().GetProcAddress(stub.get(), "FGetComponentPath")));
  if (query == nullptr) return std::nullopt;
  std::string path(kLongestPath, '\0');
  // The stub is freed again when it goes out of scope, found or not.
  if (!query(component.c_str(), qualifier.c_str(), path.data(), kLongestPath, FALSE)) return std::nullopt;
  return path;
}

// A candidate from the client key's "MSIComponentID" and "MSIApplicationLCID", or none.
CandidatePath ReadInstallerCandidate(HKEY key) {
  const std::optional<std::string> component = ReadNarrowValue(key, "MSIComponentID");
  if (!component) return std::nullopt;
  const std::optional<std::string> qualifier = ReadNarrowValue(key, "MSIApplicationLCID");
  if (!qualifier || !IsTerminated(*component) || !IsTerminated(*qualifier)) return std::nullopt;
  const std::optional<std::string> path = InstallerComponentPath(*component, *qualifier);
  if (!path || !IsTerminated(*path)) return std::nullopt;
  std::wstring candidate(kLongestPath, L'\0');
  if (!WideFromAnsiInto(std::string_view(path->c_str()), candidate.data(), kLongestPath)) return std::nullopt;
  candidate.resize(std::wcslen(candidate.c_str()));
  return candidate;
}

// "mapi32.dll" in the system directory, or none.
CandidatePath SystemDirectoryCandidate() {
  std::wstring directory(kLongestPath, L'\0');
  // A size at or above the capacity is what the directory would need: nothing was written.
  const UINT length = CurrentLoaderPlatform().GetSystemDirectoryW(directory.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) return std::nullopt;
  // The count is taken from the text itself, which is never read past its end.
  directory.resize(wcsnlen(directory.c_str(), kLongestPath));
  static constexpr std::wstring_view kFileName = L"mapi32.dll";
  // The directory, one backslash, the file name and the terminator must fit.
  if (directory.size() + 1 + kFileName.size() + 1 > kLongestPath) return std::nullopt;
  return directory.append(1, L'\\').append(kFileName);
}

// A path that names its drive ("C:\") or its server ("\\server\"), as opposed to a bare file name or
// a path relative to the current drive or directory.
bool IsAbsolutePath(const wchar_t* path) {
  auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (separator(path[0])) return separator(path[1]);
  const bool driveLetter = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
  return driveLetter && path[1] == L':' && separator(path[2]);
}

// A candidate given by its full path is loaded so that its own imports are searched for in its
// folder first: a provider's companions are found beside it, and a module of the same name
// beside this program is not loaded in their place. A bare name keeps the standard search that
// the registration chose.
UniqueHModule LoadCandidate(const std::wstring& path) {
  LoaderPlatform& platform = CurrentLoaderPlatform();
  if (IsAbsolutePath(path.c_str())) {
    return UniqueHModule(platform.LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  }
  return UniqueHModule(platform.LoadLibraryW(path.c_str()));
}

}  // namespace

ProviderSearch::~ProviderSearch() {
  mailClientsKey_.reset();
  clientKey_.reset();
}

CandidatePath ProviderSearch::NextCandidate() {
  while (next_) {
    const Route route = *next_;
    next_ = route == last_ ? std::nullopt : RouteAfter(route);
    CandidatePath candidate =
        route == Route::SystemDirectory ? SystemDirectoryCandidate() : ReadClientCandidate(route);
    if (candidate) {
      candidateRoute_ = route;
      return candidate;
    }
  }
  return std::nullopt;
}

CandidatePath ProviderSearch::ReadClientCandidate(Route route) {
  LoaderPlatform& platform = CurrentLoaderPlatform();
  if (!mailClientsKey_) {
    HKEY opened = nullptr;
    if (platform.RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail", 0, KEY_READ | view_,
                               &opened) == ERROR_SUCCESS) {
      mailClientsKey_ = UniqueHKey(opened);
    }
  }
  if (mailClientsKey_ && !clientKey_) {
    HKEY opened = nullptr;
    if (platform.RegOpenKeyExW(mailClientsKey_.get(), L"Microsoft Outlook", 0, KEY_READ | view_, &opened) ==
        ERROR_SUCCESS) {
      clientKey_ = UniqueHKey(opened);
    }
  }
  if (!clientKey_) return std::nullopt;
  switch (route) {
    case Route::InstallerComponent:
      return ReadInstallerCandidate(clientKey_.get());
    case Route::DllPathEx:
      return ReadPathValue(clientKey_.get(), L"DllPathEx");
    case Route::DllPath:
      return ReadPathValue(clientKey_.get(), L"DllPath");
    case Route::SystemDirectory:
      break;
  }
  return std::nullopt;
}

CandidatePath ReadPathValue(HKEY key, const wchar_t* valueName) {
  LoaderPlatform& platform = CurrentLoaderPlatform();
  // Zero-filled, so that a stored string without a terminator still ends within the read.
  std::wstring value(kLongestPath, L'\0');
  DWORD type = REG_NONE;
  DWORD size = kLongestPath * sizeof(wchar_t);
  if (platform.RegQueryValueExW(key, valueName, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // A value of another type is no path.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // A text that fills the whole read has no terminator: a path cut short would name another file.
  const size_t length = value.find(L'\0');
  if (length == std::wstring::npos) return std::nullopt;
  value.resize(length);
  if (type == REG_SZ) return value;
  std::wstring expanded(kLongestPath, L'\0');
  const DWORD needed = platform.ExpandEnvironmentStringsW(value.c_str(), expanded.data(), kLongestPath);
  if (needed == 0 || needed > kLongestPath) return std::nullopt;
  expanded.resize(wcsnlen(expanded.c_str(), kLongestPath));
  return expanded;
}

}  // namespace provider_search_internal

using namespace provider_search_internal;

UniqueHModule LoadFirstCandidate(Route* route) noexcept {
  try {
    ProviderSearch search(Route::SystemDirectory);
    while (const CandidatePath path = search.NextCandidate()) {
      if (UniqueHModule module = LoadCandidate(*path)) {
        if (route != nullptr) *route = search.candidateRoute();
        return module;
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of memory ends the search without a module: the call fails as it does without one.
  }
  return UniqueHModule();
}

CandidatePath FirstClientCandidate(REGSAM view) {
  ProviderSearch search(Route::DllPath, view);
  return search.NextCandidate();
}
