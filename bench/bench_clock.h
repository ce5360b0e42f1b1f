// The benchmarks' clock and their statistics: QueryPerformanceCounter ticks converted to
// nanoseconds, and the median and quartiles of a set of figures.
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

// The figure at fraction p (0..1) of the sorted figures, between neighbours where p falls
// between two; 0 for none.
inline double Quantile(std::vector<double> figures, double p) {
  if (figures.empty()) return 0;
  std::sort(figures.begin(), figures.end());
  const double at = p * static_cast<double>(figures.size() - 1);
  const size_t below = static_cast<size_t>(at);
  if (below + 1 >= figures.size()) return figures.back();
  return figures[below] + (at - static_cast<double>(below)) * (figures[below + 1] - figures[below]);
}

// The middle figure (the mean of the two middle ones for an even count); 0 for none.
inline double Median(const std::vector<double>& figures) { return Quantile(figures, 0.5); }
inline double LowerQuartile(const std::vector<double>& figures) { return Quantile(figures, 0.25); }
inline double UpperQuartile(const std::vector<double>& figures) { return Quantile(figures, 0.75); }
