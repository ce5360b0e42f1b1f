// korvane_bench: what the tool's messaging runtime loader costs in one process, under the
// loader's real path. The provider is build/x86/bench/bench_provider.dll, registered as the mail
// client's "DllPathEx" so that the first call finds it by the provider search; its export
// "UlPropSize@4" (on the 32-bit platform) is trivial, so the figures are the cost of reaching it.
//
// Prints one figure per line, "name value", for tools/bench.sh to lay out:
//   first_call_cold_us        the process's first entry-point call: search, load, bind, lookup
//   forwarded_ns, direct_ns   one call through the entry point `UlPropSize` (resolved), and
//                             through the pointer that GetProcAddress returned: the median of
//                             the rounds, which alternate between the two in the same process
//   forwarded_direct_ratio    the median of the rounds' forwarded/direct ratios; _low and
//                             _high, their lower and upper quartiles
//   calls_per_method, rounds
//   resolve_bound_ns          a call whose record is stale while the provider stays bound: the
//                             lookup in the bound module, then the call
//   resolve_search_us         a call while no provider is bound, the module still mapped in
//                             the process: the whole search through "DllPathEx", the bind, the
//                             lookup and the call
//   resolve_search_load_us    the same, the module loaded afresh from its file each time
//   search_probes_us          the part of a search that looks for a provider module already in
//                             the process ("olmapi32.dll", then "msmapi32.dll", by file name)
// A failure prints "error <what>" and ends with exit status 1.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "bench/bench_clock.h"
#include "loader/entry_point_table.h"
#include "loader/provider_binding.h"
#include "testing/provider_unbinding.h"
#include "loader/unique_hmodule.h"
#include "messaging/records.h"

// The loader's forwarding entry point, under the published prototype.
extern "C" ULONG STDAPICALLTYPE UlPropSize(SPropValue* lpProp);

namespace {

using UlPropSizeFunction = ULONG(STDAPICALLTYPE*)(SPropValue*);

constexpr wchar_t kProviderFileName[] = L"bench_provider.dll";
constexpr char kKey[] = KORVANE_ENTRY_KEY(UlPropSize, 4, DECORATED);

constexpr int kRounds = 11;
constexpr ULONG kCallsPerRound = 2'000'000;  // per method and round: 22 million calls each
constexpr int kRebindsPerRound = 20'000;
constexpr int kSearchSamples = 2'000;
constexpr int kLoadSamples = 300;

// Every result lands here, so that no call can be optimised away.
volatile ULONG Sink = 0;

SPropValue* Argument(ULONG i) { return reinterpret_cast<SPropValue*>(static_cast<uintptr_t>(i)); }

// The two loops differ only in how they reach the export.
__attribute__((noinline)) ULONG CallForwarded(ULONG count) {
  ULONG sum = 0;
  for (ULONG i = 0; i < count; ++i) sum += UlPropSize(Argument(i));
  return sum;
}

__attribute__((noinline)) ULONG CallDirect(UlPropSizeFunction direct, ULONG count) {
  ULONG sum = 0;
  for (ULONG i = 0; i < count; ++i) sum += direct(Argument(i));
  return sum;
}

double NanosecondsPerForwardedCall(ULONG count) {
  const LONGLONG start = ClockTicks();
  Sink = Sink + CallForwarded(count);
  return TicksToNanoseconds(ClockTicks() - start) / count;
}

double NanosecondsPerDirectCall(UlPropSizeFunction direct, ULONG count) {
  const LONGLONG start = ClockTicks();
  Sink = Sink + CallDirect(direct, count);
  return TicksToNanoseconds(ClockTicks() - start) / count;
}

// The cost of reading the clock twice, taken off every single-call sample.
double TimerCost() {
  std::vector<double> samples;
  for (int i = 0; i < 1001; ++i) {
    const LONGLONG start = ClockTicks();
    samples.push_back(TicksToNanoseconds(ClockTicks() - start));
  }
  return Median(samples);
}

// Nanoseconds for `count` binds of a second reference to the bound module, each making every
// entry-point record stale, with or without one call of the entry point after each.
double RebindNanoseconds(int count, bool call) {
  const LONGLONG start = ClockTicks();
  for (int i = 0; i < count; ++i) {
    BindProviderModule(AcquireLoadedModule(kProviderFileName));
    if (call) Sink = Sink + UlPropSize(Argument(i));
  }
  return TicksToNanoseconds(ClockTicks() - start);
}

// Single calls made right after the provider was released, so that each one searches, binds
// and looks its export up again. Counts wrong answers in *wrong.
std::vector<double> SearchResolutionSamples(int count, double timerCost, int* wrong) {
  std::vector<double> samples;
  for (int i = 0; i < count; ++i) {
    UnbindProviderModule();
    const LONGLONG start = ClockTicks();
    const ULONG result = UlPropSize(Argument(i));
    samples.push_back(TicksToNanoseconds(ClockTicks() - start) - timerCost);
    if (result != static_cast<ULONG>(i) + 1) ++*wrong;
  }
  return samples;
}

// The two probes for a provider module already in the process, as a search starts with them.
std::vector<double> LoadedModuleProbeSamples(int count, double timerCost) {
  std::vector<double> samples;
  for (int i = 0; i < count; ++i) {
    const LONGLONG start = ClockTicks();
    UniqueHModule first = AcquireLoadedModule(L"olmapi32.dll");
    UniqueHModule second = AcquireLoadedModule(L"msmapi32.dll");
    samples.push_back(TicksToNanoseconds(ClockTicks() - start) - timerCost);
  }
  return samples;
}

bool BoundToBenchProvider() {
  wchar_t path[MAX_PATH] = {};
  HMODULE module = PeekProviderModule();
  if (module == nullptr || GetModuleFileNameW(module, path, MAX_PATH) == 0) return false;
  const size_t length = std::wcslen(path);
  const size_t nameLength = std::wcslen(kProviderFileName);
  return length >= nameLength && _wcsicmp(path + length - nameLength, kProviderFileName) == 0;
}

int Fail(const char* what) {
  std::printf("error %s\n", what);
  return 1;
}

}  // namespace

int main() {
  const double timerCost = TimerCost();

  // The first call of the process: nothing is bound yet.
  const LONGLONG coldStart = ClockTicks();
  const ULONG coldResult = UlPropSize(Argument(41));
  const double coldNanoseconds = TicksToNanoseconds(ClockTicks() - coldStart) - timerCost;
  if (!BoundToBenchProvider()) {
    return Fail("the first call did not bind bench_provider.dll (is it the registered DllPathEx?)");
  }
  if (coldResult != 42) return Fail("the forwarded call returned a wrong result");
  std::printf("first_call_cold_us %.1f\n", coldNanoseconds / 1000);

  // 1. Forwarded against direct, the same export, alternating in every round.
  auto direct = reinterpret_cast<UlPropSizeFunction>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(PeekProviderModule(), kKey)));
  if (direct == nullptr) return Fail("bench_provider.dll lacks the export of UlPropSize");
  if (CallForwarded(1000) != CallDirect(direct, 1000)) {
    return Fail("forwarded and direct calls disagree");
  }
  NanosecondsPerForwardedCall(kCallsPerRound);  // warm-up
  NanosecondsPerDirectCall(direct, kCallsPerRound);
  std::vector<double> forwarded, directs, ratios;
  for (int round = 0; round < kRounds; ++round) {
    double f, d;
    if (round % 2 == 0) {
      f = NanosecondsPerForwardedCall(kCallsPerRound);
      d = NanosecondsPerDirectCall(direct, kCallsPerRound);
    } else {
      d = NanosecondsPerDirectCall(direct, kCallsPerRound);
      f = NanosecondsPerForwardedCall(kCallsPerRound);
    }
    forwarded.push_back(f);
    directs.push_back(d);
    ratios.push_back(f / d);
  }
  std::printf("forwarded_ns %.3f\n", Median(forwarded));
  std::printf("direct_ns %.3f\n", Median(directs));
  std::printf("forwarded_direct_ratio %.3f\n", Median(ratios));
  std::printf("forwarded_direct_ratio_low %.3f\n", LowerQuartile(ratios));
  std::printf("forwarded_direct_ratio_high %.3f\n", UpperQuartile(ratios));
  std::printf("calls_per_method %lu\n", static_cast<unsigned long>(kCallsPerRound) * kRounds);
  std::printf("rounds %d\n", kRounds);

  // 2. First-call cost. While bound: a bind that loses to the bound module still raises the
  // generation, so the next call resolves in the bound module; the binds alone are timed too
  // and taken off.
  RebindNanoseconds(kRebindsPerRound / 10, true);  // warm-up
  std::vector<double> bound;
  for (int round = 0; round < kRounds; ++round) {
    double with, without;
    if (round % 2 == 0) {
      with = RebindNanoseconds(kRebindsPerRound, true);
      without = RebindNanoseconds(kRebindsPerRound, false);
    } else {
      without = RebindNanoseconds(kRebindsPerRound, false);
      with = RebindNanoseconds(kRebindsPerRound, true);
    }
    bound.push_back((with - without) / kRebindsPerRound);
  }
  if (!BoundToBenchProvider()) return Fail("the provider was lost while rebinding");
  std::printf("resolve_bound_ns %.0f\n", Median(bound));

  // Through the search, the module kept mapped by a reference of our own.
  int wrong = 0;
  {
    UniqueHModule held = AcquireLoadedModule(kProviderFileName);
    if (!held) return Fail("bench_provider.dll is not loaded");
    SearchResolutionSamples(kSearchSamples / 10, timerCost, &wrong);  // warm-up
    std::printf("resolve_search_us %.2f\n",
                Median(SearchResolutionSamples(kSearchSamples, timerCost, &wrong)) / 1000);
    if (!BoundToBenchProvider()) return Fail("the search did not bind bench_provider.dll again");
    std::printf("search_probes_us %.2f\n",
                Median(LoadedModuleProbeSamples(kSearchSamples / 4, timerCost)) / 1000);
  }
  // Through the search, each release unloading the module.
  std::printf("resolve_search_load_us %.1f\n",
              Median(SearchResolutionSamples(kLoadSamples, timerCost, &wrong)) / 1000);
  if (!BoundToBenchProvider()) return Fail("the search did not load bench_provider.dll again");
  if (wrong != 0) return Fail("a resolved call returned a wrong result");
  return 0;
}
