/*
 * Measures how much of a run is spent inside the provider and appends the result to a file as one
 * line. One shared record collects everything: StartCallTiming switches it on, each
 * ProviderCallTimer adds the stamps of an outermost call, and NoteUnload saves the last call's
 * exit before the unload's own timer overwrites it. FinishCallTiming comes after that timer has
 * ended, since it subtracts the unload's work and converts stamps to microseconds.
 */
#include "sim/call_timing.h"

#include <windows.h>
#include <intrin.h>

#include <cstdio>
#include <string>

#include "common/unique_handle.h"
#include "sim/environment.h"

namespace {

// The processor's time stamp counter, which costs a fraction of QueryPerformanceCounter under
// Wine; its rate is measured against the performance counter between load and unload.
struct Timing {
  bool enabled = false;
  int depth = 0;
  unsigned long calls = 0;
  unsigned long long entered = 0;
  unsigned long long inCalls = 0;
  unsigned long long firstEntry = 0;
  unsigned long long lastExit = 0;
  unsigned long long lastCallExit = 0;  // before the unload's own work
  unsigned long long unloadStamp = 0;
  unsigned long long loadedStamp = 0;
  LARGE_INTEGER loadedCounter{};
  double sinceCreationAtLoad = 0;  // microseconds from the process's creation to the load
  std::wstring path;
};

Timing& TheTiming() {
  static Timing timing;
  return timing;
}

unsigned long long FileTimeValue(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// A FILETIME counts units of 100 ns, so a difference of 25,000 gives 2,500 microseconds; 0 when
// the process times can't be read.
double MicrosecondsSinceCreation() {
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  GetSystemTimePreciseAsFileTime(&now);
  return static_cast<double>(FileTimeValue(now) - FileTimeValue(created)) / 10.0;
}

std::string ProgramName() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that fills the buffer was cut short, so the name is left empty.
  std::string name(path, length < MAX_PATH ? length : 0);
  size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

ProviderCallTimer::ProviderCallTimer() {
  Timing& t = TheTiming();
  // The depth changes only while timing is on; a nested call raises it and leaves the outer call's
  // entry stamp alone.
  if (!t.enabled || t.depth++ > 0) return;
  t.entered = __rdtsc();
  if (t.firstEntry == 0) t.firstEntry = t.entered;
}

ProviderCallTimer::~ProviderCallTimer() {
  Timing& t = TheTiming();
  if (!t.enabled || --t.depth > 0) return;
  t.lastExit = __rdtsc();
  t.inCalls += t.lastExit - t.entered;
  ++t.calls;
}

void StartCallTiming() {
  Timing& t = TheTiming();
  t.path = EnvironmentValue(L"SIMPROVIDER_TIMING");
  t.enabled = !t.path.empty();
  if (!t.enabled) return;
  t.sinceCreationAtLoad = MicrosecondsSinceCreation();
  // Counter and stamp are taken side by side, so that both measure the same interval up to
  // FinishCallTiming.
  QueryPerformanceCounter(&t.loadedCounter);
  t.loadedStamp = __rdtsc();
}

void NoteUnload() {
  Timing& t = TheTiming();
  if (!t.enabled) return;
  t.unloadStamp = __rdtsc();
  t.lastCallExit = t.lastExit;
}

void FinishCallTiming() {
  Timing& t = TheTiming();
  if (!t.enabled || t.lastCallExit == 0) return;
  const unsigned long long endStamp = __rdtsc();
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  const double microseconds = static_cast<double>(counter.QuadPart - t.loadedCounter.QuadPart) * 1e6 /
                              static_cast<double>(frequency.QuadPart);
  // For example, 2,000,000 microseconds over 6,000,000,000 stamps make 1/3000 microsecond per
  // stamp.
  const double perStamp = microseconds / static_cast<double>(endStamp - t.loadedStamp);
  auto us = [&](unsigned long long stamps) { return static_cast<double>(stamps) * perStamp; };
  // The unload's own work counts as provider time, not as time between calls.
  const double unloadWork = us(t.lastExit - t.unloadStamp);
  // The span ends before the unload, so the unload's work is taken out of inCalls too: a span of
  // 400 with 180 in calls, 30 of them for the unload, leaves 400 - (180 - 30) = 250 between calls.
  const double span = us(t.lastCallExit - t.firstEntry);
  char line[512];
  int length = std::snprintf(line, sizeof line,
                             "%s calls=%lu provider_us=%.1f start_to_load_us=%.1f load_to_first_call_us=%.1f "
                             "between_calls_us=%.1f last_call_to_unload_us=%.1f\n",
                             ProgramName().c_str(), t.calls, us(t.inCalls), t.sinceCreationAtLoad,
                             us(t.firstEntry - t.loadedStamp), span - (us(t.inCalls) - unloadWork),
                             us(t.unloadStamp - t.lastCallExit));
  // snprintf returns the length the whole line needs, so a line that would be cut off is dropped.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof line) return;
  UniqueHandle file(CreateFileW(t.path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), line, static_cast<DWORD>(length), &written, nullptr);
}
