// The provider's own share of a run, for the benchmarks: with SIMPROVIDER_TIMING naming a file,
// the provider times the work done inside its calls and appends one line per process to that
// file when it is unloaded (see sim/README.md). Unset, it times nothing.
#pragma once

// Held for the length of one call into the provider; a call made from inside another counts
// with the outer one.
class ProviderCallTimer {
 public:
  ProviderCallTimer();
  ~ProviderCallTimer();
  ProviderCallTimer(const ProviderCallTimer&) = delete;
  ProviderCallTimer& operator=(const ProviderCallTimer&) = delete;
};

// The module was loaded: reads the variable and notes the moment.
void StartCallTiming();
// The module is being unloaded: notes the moment, before the unload's own work (timed as a call).
void NoteUnload();
// Then appends the process's line, if any call was made.
void FinishCallTiming();
