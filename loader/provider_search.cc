#include "loader/provider_search.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "common/text_encoding.h"
#include "loader/loader_platform.h"
#include "loader/provider_search_internal.h"

namespace provider_search_internal {
namespace {

bool ClientProviderOnly = false;
bool SystemProviderOnly = false;

// The system messaging stub's "FGetComponentPath".
using FGetComponentPathFunction = BOOL(WINAPI*)(const char* component, const char* qualifier, char* path,
                                                DWORD capacity, BOOL install);

CandidatePath NewPathBuffer() { return CandidatePath(new (std::nothrow) wchar_t[kPathCapacity]); }

// True when the narrow buffer of kPathCapacity bytes holds its terminator: a value that fills the
// whole buffer is never read past its end.
bool IsTerminated(const char* buffer) { return std::memchr(buffer, 0, kPathCapacity) != nullptr; }

// The messaging stub is loaded from the system directory only: a module of the same name in the
// program's folder or the current directory is never run.
UniqueHModule LoadMessagingStub(const wchar_t* fileName) {
  return UniqueHModule(
      CurrentLoaderPlatform().LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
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
UniqueHModule LoadCandidate(const wchar_t* path) {
  LoaderPlatform& platform = CurrentLoaderPlatform();
  if (IsAbsolutePath(path)) {
    return UniqueHModule(platform.LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  }
  return UniqueHModule(platform.LoadLibraryW(path));
}

}  // namespace

ProviderSearch::ProviderSearch(bool ignorePreferences, REGSAM view, bool clientRoutesOnly)
    : state_(!ignorePreferences && SystemProviderOnly ? SystemDirectoryRoute : InstallerComponentRoute),
      ignorePreferences_(ignorePreferences),
      view_(view),
      clientRoutesOnly_(clientRoutesOnly) {}

ProviderSearch::~ProviderSearch() {
  mailClientsKey_.reset();
  clientKey_.reset();
}

CandidatePath ProviderSearch::NextCandidate() {
  CandidatePath candidate;
  while (state_ != Exhausted && !candidate) {
    switch (state_) {
      case InstallerComponentRoute:
        candidate = ReadClientCandidate(false, false);
        state_ = DllPathExRoute;
        break;
      case DllPathExRoute:
        candidate = ReadClientCandidate(true, true);
        state_ = DllPathRoute;
        break;
      case DllPathRoute:
        candidate = ReadClientCandidate(true, false);
        state_ = clientRoutesOnly_ || (ClientProviderOnly && !ignorePreferences_) ? Exhausted
                                                                                  : SystemDirectoryRoute;
        break;
      case SystemDirectoryRoute:
        candidate = SystemDirectoryCandidate();
        state_ = Exhausted;
        break;
      case Exhausted:
        break;
    }
  }
  return candidate;
}

CandidatePath ProviderSearch::ReadClientCandidate(bool useDllPathValue, bool extended) {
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
  if (!clientKey_) return nullptr;
  return useDllPathValue ? ReadDllPathValue(clientKey_.get(), extended)
                         : ReadInstallerCandidate(clientKey_.get());
}

CandidatePath ReadDllPathValue(HKEY key, bool extended) {
  CandidatePath candidate = NewPathBuffer();
  if (!candidate) return nullptr;
  DWORD type = REG_NONE;
  if (QueryPathValue(key, extended ? L"DllPathEx" : L"DllPath", candidate.get(), kPathCapacity, &type) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  // A value of another type wrote nothing into the buffer: no candidate.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return nullptr;
  return candidate;
}

LSTATUS QueryPathValue(HKEY key, const wchar_t* valueName, wchar_t* destination, DWORD capacity,
                       DWORD* valueType) {
  LoaderPlatform& platform = CurrentLoaderPlatform();
  // Zero-filled, so that a stored string without a terminator still ends within the buffer.
  wchar_t value[kPathCapacity] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof value;
  LSTATUS status = platform.RegQueryValueExW(key, valueName, &type, reinterpret_cast<BYTE*>(value), &size);
  if (valueType != nullptr) *valueType = type;
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_SUCCESS;
  // A text that fills the whole buffer has no terminator: it is not read past the buffer, and a
  // path cut short would name another file, so it does not fit.
  if (std::wmemchr(value, L'\0', kPathCapacity) == nullptr) return ERROR_INSUFFICIENT_BUFFER;
  if (type == REG_EXPAND_SZ) {
    DWORD needed = platform.ExpandEnvironmentStringsW(value, destination, capacity);
    return needed == 0 || needed > capacity ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS;
  }
  size_t length = std::wcslen(value);
  if (length >= capacity) return ERROR_INSUFFICIENT_BUFFER;
  std::wmemcpy(destination, value, length + 1);
  return ERROR_SUCCESS;
}

CandidatePath ReadInstallerCandidate(HKEY key) {
  LoaderPlatform& platform = CurrentLoaderPlatform();
  char component[kPathCapacity] = {};
  char qualifier[kPathCapacity] = {};
  char path[kPathCapacity] = {};
  // The types of the two values are not examined; their bytes are used as narrow strings.
  DWORD type = REG_NONE;
  DWORD size = sizeof component;
  if (platform.RegQueryValueExA(key, "MSIComponentID", &type, reinterpret_cast<BYTE*>(component), &size) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  size = sizeof qualifier;
  if (platform.RegQueryValueExA(key, "MSIApplicationLCID", &type, reinterpret_cast<BYTE*>(qualifier),
                                &size) != ERROR_SUCCESS) {
    return nullptr;
  }
  if (!IsTerminated(component) || !IsTerminated(qualifier)) return nullptr;
  if (!QueryInstallerComponentPath(component, qualifier, path, kPathCapacity, false)) return nullptr;
  if (!IsTerminated(path)) return nullptr;
  CandidatePath candidate = NewPathBuffer();
  if (!candidate || !WideFromAnsiInto(path, candidate.get(), kPathCapacity)) return nullptr;
  return candidate;
}

bool QueryInstallerComponentPath(const char* component, const char* qualifier, char* path, DWORD capacity,
                                 bool install) {
  UniqueHModule stub = LoadMessagingStub(L"mapi32.dll");
  if (!stub) stub = LoadMessagingStub(L"mapistub.dll");
  if (!stub) return false;
  // Through void(*)(void), the one function type that converts to any other without a warning.
  auto query = reinterpret_cast<FGetComponentPathFunction>(reinterpret_cast<void (*)(void)>(
      CurrentLoaderPlatform().GetProcAddress(stub.get(), "FGetComponentPath")));
  // The stub is freed again when it goes out of scope, found or not.
  return query != nullptr && query(component, qualifier, path, capacity, install) != FALSE;
}

CandidatePath SystemDirectoryCandidate() {
  wchar_t directory[kPathCapacity] = {};
  // A size at or above the capacity is what the directory would need: nothing was written.
  const UINT length = CurrentLoaderPlatform().GetSystemDirectoryW(directory, kPathCapacity);
  if (length == 0 || length >= kPathCapacity) return nullptr;
  // The count is taken from the buffer itself, which is never read past its end.
  size_t directoryLength = wcsnlen(directory, kPathCapacity);
  static constexpr wchar_t kFileName[] = L"mapi32.dll";
  constexpr size_t kFileNameLength = sizeof kFileName / sizeof kFileName[0] - 1;
  // "%s\%s": the directory, one backslash, the file name and the terminator must fit.
  if (directoryLength + 1 + kFileNameLength + 1 > kPathCapacity) return nullptr;
  CandidatePath candidate = NewPathBuffer();
  if (!candidate) return nullptr;
  std::wmemcpy(candidate.get(), directory, directoryLength);
  candidate[directoryLength] = L'\\';
  std::wmemcpy(candidate.get() + directoryLength + 1, kFileName, kFileNameLength + 1);
  return candidate;
}

}  // namespace provider_search_internal

using namespace provider_search_internal;

void SetClientProviderOnly(bool value) { ClientProviderOnly = value; }

void SetSystemProviderOnly(bool value) { SystemProviderOnly = value; }

UniqueHModule LoadFirstCandidate() {
  ProviderSearch search(false);
  while (CandidatePath path = search.NextCandidate()) {
    UniqueHModule module = LoadCandidate(path.get());
    path.reset();
    if (module) return module;
  }
  return UniqueHModule();
}

CandidatePath FirstClientCandidate(REGSAM view) {
  ProviderSearch search(true, view, true);
  return search.NextCandidate();
}
