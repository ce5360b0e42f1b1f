// The view of the run's report that remembers which profile the run is in, for the one outcome
// that comes from outside the operations: out of memory, caught where the run starts.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "report/run_event.h"

class ProfileInProgress final : public RunReport {
 public:
  void Report(const RunEvent& event) override {
    if (const auto* start = std::get_if<events::ProfileStart>(&event)) name_ = start->profile;
  }
  // The profile last started, empty before the first.
  std::string_view Name() const { return name_; }

 private:
  std::string name_;
};
