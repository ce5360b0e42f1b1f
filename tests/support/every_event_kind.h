// One event of each kind of the table, its payload left at its defaults, in the table's order:
// for the tests that walk every kind of a view.
#pragma once

#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

#include "report/run_event.h"

namespace every_event_kind_detail {
template <std::size_t... I>
std::vector<RunEvent> OneOfEach(std::index_sequence<I...>) {
  return {RunEvent(std::in_place_index<I>)...};
}
}  // namespace every_event_kind_detail

inline std::vector<RunEvent> OneEventOfEachKind() {
  return every_event_kind_detail::OneOfEach(std::make_index_sequence<std::variant_size_v<RunEvent>>());
}

// The kinds' names (the table's first column) that none of the events has.
template <class Events>
std::vector<const char*> KindsMissingFrom(const Events& events) {
  std::vector<const char*> missing;
  for (const RunEvent& kind : OneEventOfEachKind()) {
    bool found = false;
    for (const RunEvent& event : events) found = found || event.index() == kind.index();
    if (!found) missing.push_back(InfoOf(kind).name);
  }
  return missing;
}
