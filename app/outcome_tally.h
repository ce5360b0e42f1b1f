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
  // Nothing to examine: no profile, or no mail client.
  bool noProfile = false;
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
