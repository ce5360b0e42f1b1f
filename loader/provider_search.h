// The search for a messaging provider module that is not yet loaded: candidate module paths
// from the registration of the mail client "Microsoft Outlook" under HKEY_LOCAL_MACHINE
// "Software\Clients\Mail" (its installer component, its "DllPathEx" value, its "DllPath"
// value) and last "mapi32.dll" in the system directory, tried in that order until one loads.
// The search only reads the registry, prints nothing and reports failure only as the absence
// of a candidate.
#pragma once

#include <windows.h>

#include <memory>

#include "loader/unique_hkey.h"
#include "loader/unique_hmodule.h"

// The routes, in the order in which they are tried.
enum SearchState {
  InstallerComponentRoute = 0,  // installer component path of the client
  DllPathExRoute = 1,           // the client's value "DllPathEx"
  DllPathRoute = 2,             // the client's value "DllPath"
  SystemDirectoryRoute = 3,     // "mapi32.dll" in the system directory
  Exhausted = 4,                // no route left
};

// A candidate module path: a terminated wide string owned by whoever receives it.
using CandidatePath = std::unique_ptr<wchar_t[]>;

// The size, in characters, of every path buffer of the search.
constexpr DWORD kPathCapacity = MAX_PATH;

// Process-wide preferences, both false at process start; the tool never sets them.
// ClientProviderOnly: a search that honours the preferences never tries the system directory
// (read when the search leaves DllPathRoute). SystemProviderOnly: such a search tries the
// system directory only (read when the search is created); it takes precedence.
void SetClientProviderOnly(bool value);
void SetSystemProviderOnly(bool value);

// One search, created, used and ended by one call of LoadFirstCandidate. It owns the registry
// keys that it opens and closes them when it ends: "Software\Clients\Mail" first, then
// "Microsoft Outlook".
class ProviderSearch {
 public:
  explicit ProviderSearch(bool ignorePreferences);
  ProviderSearch(const ProviderSearch&) = delete;
  ProviderSearch& operator=(const ProviderSearch&) = delete;
  ~ProviderSearch();

  // The next route's candidate, trying routes until one yields one; null once the routes are
  // used up. Each route is tried at most once.
  CandidatePath NextCandidate();

  // A candidate of the client "Microsoft Outlook": its "DllPathEx" (extended) or "DllPath"
  // value when useDllPathValue is true, else its installer component path. Opens the two keys
  // on first need; a key that failed to open is tried again by the next client route.
  CandidatePath ReadClientCandidate(bool useDllPathValue, bool extended);

  SearchState state() const { return state_; }

 private:
  SearchState state_;
  UniqueHKey mailClientsKey_;
  UniqueHKey clientKey_;
  bool ignorePreferences_;
};

// Loads the first candidate of a new search (ignoring no preference) that loads: a full path
// with LoadLibraryExW and LOAD_WITH_ALTERED_SEARCH_PATH, so that the provider's own imports are
// found in its folder first, anything else with LoadLibraryW. The handle carries the reference
// that the load took. Empty when no candidate loads.
UniqueHModule LoadFirstCandidate();

// A candidate from the client key's "DllPathEx" (extended) or "DllPath" value, or null.
CandidatePath ReadDllPathValue(HKEY key, bool extended);

// A candidate from the client key's installer component ("MSIComponentID" and
// "MSIApplicationLCID", resolved by the system messaging stub), or null.
CandidatePath ReadInstallerCandidate(HKEY key);

// Asks the system messaging stub's "FGetComponentPath" for the module path of an installer
// component; the stub is loaded from the system directory only. True when the export was
// found and reported success. `capacity` counts characters of `path`.
bool QueryInstallerComponentPath(const char* component, const char* qualifier, char* path,
                                 DWORD capacity, bool install);

// "mapi32.dll" in the system directory, or null.
CandidatePath SystemDirectoryCandidate();

// Reads the path value `valueName` of `key` into `destination` (`capacity` wide characters):
// a REG_EXPAND_SZ value expanded, a REG_SZ value copied. Returns 0 on success, 122
// (ERROR_INSUFFICIENT_BUFFER) when an expansion fails or the text does not fit, otherwise the
// code that RegQueryValueExW returned. A value of any other type reports success and leaves
// `destination` untouched; `valueType`, when given, receives the type read so that the caller
// can tell.
LSTATUS QueryPathValue(HKEY key, const wchar_t* valueName, wchar_t* destination, DWORD capacity,
                       DWORD* valueType = nullptr);

// Converts narrow text in the ANSI code page (`length` bytes, -1 through the terminator) into a
// new wide string in *output; *output is null when there is no text or the conversion fails.
void AnsiToWide(const char* text, CandidatePath* output, int length);
