// What a run meets, one event at a time: the operations report each step and each outcome to
// the run's report, and the text report, the CSV table, the exit status and the diagnostics are
// views of the same events. Each kind has a payload of its own (report/event_kinds.def); its
// strings and values are borrowed for the call.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>
#include <variant>

#include "messaging/records.h"

// Which columns of the CSV name where an outcome belongs.
enum class RowScope {
  kNone,     // a step: no row
  kRun,      // the run as a whole: no profile
  kProfile,  // a profile
  kAccount,  // an account of a profile, with the run's tag
};

// Where an outcome of an account belongs, borrowed for the call: the profile, the account's
// display name (absent where it has none) and the property the run is about (absent in a
// listing, whose rows each carry their own).
struct AccountPlace {
  std::string_view profile;
  std::optional<std::string_view> account;
  std::optional<ULONG> tag;
};

// The columns of the CSV that a kind's payload fills, beside those of its scope.
namespace csv_columns {
inline constexpr unsigned kNoColumns = 0;
inline constexpr unsigned kValue = 1;   // the payload's `value`
inline constexpr unsigned kCode = 2;    // the payload's `code`
inline constexpr unsigned kBackup = 4;  // the payload's `backup`
inline constexpr unsigned kUser = 8;    // the payload's `user`, in place of the run's own
inline constexpr unsigned kText = 16;   // the payload's `text`, in Value
}  // namespace csv_columns

// What an outcome means for the exit status.
enum class ExitClass {
  kNone,
  kFound,        // the property was located
  kFailure,      // something could not be read, opened, made, deleted or restored
  kNoProfile,    // there was nothing to examine: no profile, or no mail client to hold one
  kWouldChange,  // a what-if run would change something
};

namespace events {

#define KORVANE_EVENT_FIELDS(...) __VA_ARGS__
#define KORVANE_EVENT(name, outcome, scope, exitClass, speaks, columns, fields) \
  struct name {                                                                 \
    KORVANE_EVENT_FIELDS fields                                                 \
  };
#include "report/event_kinds.def"
#undef KORVANE_EVENT
#undef KORVANE_EVENT_FIELDS

}  // namespace events

namespace report_detail {
template <class First, class... Kinds>
struct VariantOfRest {
  using Type = std::variant<Kinds...>;
};
}  // namespace report_detail

// One event of any kind.
#define KORVANE_EVENT(name, ...) , events::name
using RunEvent = report_detail::VariantOfRest<void
#include "report/event_kinds.def"
                                              >::Type;
#undef KORVANE_EVENT

// A kind's row of the table.
struct EventInfo {
  const char* name;
  const char* outcome;  // the CSV's outcome word; null for a step
  RowScope scope;
  ExitClass exitClass;
  bool speaks;       // standard error has a line for it
  unsigned columns;  // csv_columns: what the payload fills
};

constexpr bool IsStep(const char* outcome) { return outcome == nullptr; }

// The table's row of the kind E.
template <class E>
constexpr EventInfo InfoOf();
#define KORVANE_EVENT(name, outcome, scope, exitClass, speaks, columns, fields)                  \
  template <>                                                                                    \
  constexpr EventInfo InfoOf<events::name>() {                                                   \
    using namespace csv_columns;                                                                 \
    static_assert(IsStep(outcome) == (RowScope::scope == RowScope::kNone), "a step has no row"); \
    static_assert(!IsStep(outcome) || (columns) == kNoColumns, "a step fills no column");        \
    return {#name, outcome, RowScope::scope, ExitClass::exitClass, speaks, columns};             \
  }
#include "report/event_kinds.def"
#undef KORVANE_EVENT

// The table's row of an event's kind.
inline EventInfo InfoOf(const RunEvent& event) {
  return std::visit([](const auto& e) { return InfoOf<std::decay_t<decltype(e)>>(); }, event);
}

// Where the run's events go.
class RunReport {
 public:
  virtual void Report(const RunEvent& event) = 0;

 protected:
  ~RunReport() = default;
};
