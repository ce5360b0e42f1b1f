// The benchmarks' clock and their one statistic: QueryPerformanceCounter ticks converted to
// nanoseconds, and the median of a set of figures.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

inline LONGLONG ClockTicks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// Nanoseconds in `ticks` of the performance counter.
inline double TicksToNanoseconds(LONGLONG ticks) {
  static const double nanosecondsPerTick = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1e9 / static_cast<double>(frequency.QuadPart);
  }();
  return static_cast<double>(ticks) * nanosecondsPerTick;
}

// The middle figure (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> figures) {
  if (figures.empty()) return 0;
  std::sort(figures.begin(), figures.end());
  const size_t middle = figures.size() / 2;
  return figures.size() % 2 == 1 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}
