#include "app/quiet_report.h"

#include <cstring>
#include <string_view>

namespace {

// The profile an outcome of a profile or of an account belongs to.
std::string_view ProfileOf(const RunEvent& event) {
  return std::visit(
      [](const auto& e) -> std::string_view {
        constexpr RowScope scope = InfoOf<std::decay_t<decltype(e)>>().scope;
        if constexpr (scope == RowScope::kProfile) {
          return e.profile;
        } else if constexpr (scope == RowScope::kAccount) {
          return e.where.profile;
        } else {
          return {};
        }
      },
      event);
}

}  // namespace

void QuietReport::Report(const RunEvent& event) {
  if (const auto* start = std::get_if<events::ProfileStart>(&event)) {
    Finish();
    profile_ = std::string(start->profile);
    return;
  }
  const EventInfo info = InfoOf(event);
  if (info.scope == RowScope::kNone) return;
  if (info.scope == RowScope::kRun) {
    out_.Printf("%s\n", info.outcome);
    return;
  }
  // An outcome of a profile that was never started (a name the profile table does not hold) has
  // a line of its own.
  if (!profile_) profile_ = std::string(ProfileOf(event));
  for (auto& [word, count] : words_) {
    if (std::strcmp(word, info.outcome) == 0) {
      ++count;
      return;
    }
  }
  words_.emplace_back(info.outcome, 1);
}

void QuietReport::Finish() {
  if (!profile_) return;
  std::string line = *profile_ + ":";
  if (words_.empty()) line += " nothing";
  for (size_t i = 0; i < words_.size(); ++i) {
    line += i == 0 ? " " : ", ";
    line += std::to_string(words_[i].second) + " " + words_[i].first;
  }
  line += '\n';
  out_.Print(line);
  profile_.reset();
  words_.clear();
}
