#include "app/quiet_report.h"

#include <cstring>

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
