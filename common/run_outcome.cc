/*
 * Keeps one record behind Noted(), built on first use; flags are only set and counters only raised
 * until ResetNotedOutcome replaces the record, so noting an outcome twice matters only for the
 * counters.
 */
#include "common/run_outcome.h"

namespace {

RunOutcome& Noted() {
  static RunOutcome outcome;
  return outcome;
}

}  // namespace

void NotePropertyFound() { Noted().propertyFound = true; }
void NoteFailure() { Noted().failed = true; }
void NoteNoProfile() { Noted().noProfile = true; }

HRESULT NoteFailureOf(HRESULT result) {
  NoteFailure();
  return result;
}

void NoteBackupsOfProfile(unsigned long count) {
  if (count > 0) {
    ++Noted().profilesWithBackup;
  } else {
    ++Noted().profilesWithoutBackup;
  }
}

const RunOutcome& NotedOutcome() { return Noted(); }
void ResetNotedOutcome() { Noted() = RunOutcome{}; }
