// The provider search's parts, for its own source and its tests.
#pragma once

#include <windows.h>

#include <optional>

#include "loader/provider_search.h"
#include "loader/unique_hkey.h"

namespace provider_search_internal {

using ::Route;

// The longest path that a route takes, in characters with its terminator, and so the size of
// each read: a longer one would be cut short, and name another file.
constexpr DWORD kLongestPath = 260;

// One search: tries each route once, in order, from the first through `lastRoute`; owns the
// registry keys it opens.
class ProviderSearch {
 public:
  // `view` is added to the keys' access (0: this process's own view).
  explicit ProviderSearch(Route lastRoute, REGSAM view = 0)
      : next_(Route::InstallerComponent), last_(lastRoute), view_(view) {}
  ProviderSearch(const ProviderSearch&) = delete;
  ProviderSearch& operator=(const ProviderSearch&) = delete;
  ~ProviderSearch();

  // The next route's candidate; none once every route was tried.
  CandidatePath NextCandidate();

  // The route that NextCandidate tries next; none once every route was tried.
  std::optional<Route> nextRoute() const { return next_; }

  // The route whose candidate NextCandidate gave last.
  Route candidateRoute() const { return candidateRoute_; }

 private:
  // The client's candidate of a client route; opens the keys on first need, again on the next
  // route if that failed.
  CandidatePath ReadClientCandidate(Route route);

  std::optional<Route> next_;
  Route last_;
  Route candidateRoute_ = Route::InstallerComponent;
  REGSAM view_;
  UniqueHKey mailClientsKey_;
  UniqueHKey clientKey_;
};

// The path in the value `valueName` of `key`, REG_EXPAND_SZ expanded; none when the value is
// missing, of another type, or longer than kLongestPath (stored or expanded).
CandidatePath ReadPathValue(HKEY key, const wchar_t* valueName);

}  // namespace provider_search_internal
