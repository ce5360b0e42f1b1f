// The provider search's parts, for its own source and its tests.
#pragma once

#include <windows.h>

#include "loader/provider_search.h"
#include "loader/unique_hkey.h"

namespace provider_search_internal {

// The routes, in the order in which they are tried.
enum SearchState {
  InstallerComponentRoute = 0,  // installer component path of the client
  DllPathExRoute = 1,           // the client's value "DllPathEx"
  DllPathRoute = 2,             // the client's value "DllPath"
  SystemDirectoryRoute = 3,     // "mapi32.dll" in the system directory
  Exhausted = 4,                // no route left
};

// The size, in characters, of every path buffer of the search.
constexpr DWORD kPathCapacity = MAX_PATH;

// One search, for one call of LoadFirstCandidate; owns the registry keys it opens.
class ProviderSearch {
 public:
  explicit ProviderSearch(bool ignorePreferences) : ProviderSearch(ignorePreferences, 0, false) {}
  // `view` is added to the keys' access (0: this process's own view); `clientRoutesOnly` ends
  // the search after "DllPath".
  ProviderSearch(bool ignorePreferences, REGSAM view, bool clientRoutesOnly);
  ProviderSearch(const ProviderSearch&) = delete;
  ProviderSearch& operator=(const ProviderSearch&) = delete;
  ~ProviderSearch();

  // The next route's candidate; null once every route was tried (each once).
  CandidatePath NextCandidate();

  // The client's "DllPathEx" (extended) or "DllPath" value, or its installer component path;
  // opens the keys on first need, again on the next route if that failed.
  CandidatePath ReadClientCandidate(bool useDllPathValue, bool extended);

  SearchState state() const { return state_; }

 private:
  SearchState state_;
  UniqueHKey mailClientsKey_;
  UniqueHKey clientKey_;
  bool ignorePreferences_;
  REGSAM view_;
  bool clientRoutesOnly_;
};

// A candidate from the client key's "DllPathEx" (extended) or "DllPath" value, or null.
CandidatePath ReadDllPathValue(HKEY key, bool extended);

// A candidate from the client key's "MSIComponentID" and "MSIApplicationLCID", or null.
CandidatePath ReadInstallerCandidate(HKEY key);

// The system messaging stub's "FGetComponentPath" (the stub from the system directory only).
bool QueryInstallerComponentPath(const char* component, const char* qualifier, char* path, DWORD capacity,
                                 bool install);

// "mapi32.dll" in the system directory, or null.
CandidatePath SystemDirectoryCandidate();

// A path value into `destination` (`capacity` characters), REG_EXPAND_SZ expanded: 0,
// ERROR_INSUFFICIENT_BUFFER when it does not fit or expand, or RegQueryValueExW's code. Another
// type succeeds without writing; *valueType tells.
LSTATUS QueryPathValue(HKEY key, const wchar_t* valueName, wchar_t* destination, DWORD capacity,
                       DWORD* valueType = nullptr);

}  // namespace provider_search_internal
