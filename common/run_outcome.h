// What a run met, as far as its exit status tells it. Each outcome is noted where its line is
// printed (or where a failure that prints nothing is met); main reads the whole at the end.
// One run per process, one thread: the record is the process's own.
#pragma once

#include <windows.h>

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
};

void NotePropertyFound();
void NoteFailure();
void NoteNoProfile();
// Notes a failure and gives its code back, for the step that returns it.
HRESULT NoteFailureOf(HRESULT result);
// A restore run found this many backups of the profile it examines.
void NoteBackupsOfProfile(unsigned long count);

const RunOutcome& NotedOutcome();
// Forgets everything noted (for tests that run several operations in one process).
void ResetNotedOutcome();
