// The view of the run's report that the exit status is read from: each kind's class in the table
// of event kinds says what it counts as.
#pragma once

#include "report/run_event.h"

// What a run met, as far as its exit status tells it.
struct RunOutcome {
  // A property was located in an account.
  bool propertyFound = false;
  // Something failed: a read, an open, a backup, a delete, a restore.
  bool failed = false;
  // "No profile found": there was no profile to examine.
  bool noProfile = false;
  // Profiles of a restore run with at least one backup, and with none.
  unsigned profilesWithBackup = 0;
  unsigned profilesWithoutBackup = 0;
  // A what-if run would change something.
  bool wouldChange = false;
};

class OutcomeTally final : public RunReport {
 public:
  void Report(const RunEvent& event) override;
  const RunOutcome& Outcome() const { return outcome_; }

 private:
  RunOutcome outcome_;
};
