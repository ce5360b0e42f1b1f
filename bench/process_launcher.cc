// bench_launcher: times whole runs of a Windows program under Wine from the Windows side.
//
//   bench_launcher RUNS OUTPUT PROGRAM [ARGUMENT...]
//
// Runs PROGRAM with its arguments once to warm up, then RUNS timed runs one after the other,
// then one run for its memory, with standard input empty and standard output and standard
// error written to the file OUTPUT (each run overwrites it, so it ends with the last run's
// output). The environment is this process's own. Prints one figure per line, "name value":
//   runs N
//   wall_ms       median wall time of a timed run: from CreateProcessW to the end of the process
//   wall_ms_min   the fastest timed run
//   peak_working_set_kb, peak_pagefile_kb
//                 PeakWorkingSetSize and PeakPagefileUsage of the memory run, read with
//                 GetProcessMemoryInfo on the child's handle. Wine answers zeros once a process
//                 has ended, so the memory run reads them every millisecond while the child
//                 lives and keeps the largest (the peaks only ever grow); the timed runs are
//                 only waited for, so that the sampling costs them nothing.
//   exit_code     the last run's exit status
// A failure prints "error <what>" and ends with exit status 1.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/command_line_quoting.h"
#include "bench/unique_handle.h"

namespace {

struct RunFigures {
  bool started = false;
  double wallMilliseconds = 0;
  SIZE_T peakWorkingSet = 0;
  SIZE_T peakPagefile = 0;
  DWORD exitCode = 0;
};

// Owns the argument array of CommandLineToArgvW.
class ArgumentList {
 public:
  ArgumentList() : arguments_(CommandLineToArgvW(GetCommandLineW(), &count_)) {}
  ArgumentList(const ArgumentList&) = delete;
  ArgumentList& operator=(const ArgumentList&) = delete;
  ~ArgumentList() {
    if (arguments_ != nullptr) LocalFree(arguments_);
  }
  int count() const { return arguments_ != nullptr ? count_ : 0; }
  const wchar_t* operator[](int i) const { return arguments_[i]; }

 private:
  int count_ = 0;
  wchar_t** arguments_;
};

UniqueHandle OpenInheritable(const wchar_t* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return UniqueHandle(CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void SampleMemory(HANDLE process, RunFigures* figures) {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(process, &memory, sizeof memory)) return;
  figures->peakWorkingSet = std::max(figures->peakWorkingSet, memory.PeakWorkingSetSize);
  figures->peakPagefile = std::max(figures->peakPagefile, memory.PeakPagefileUsage);
}

RunFigures RunOnce(const std::wstring& commandLine, const wchar_t* outputPath, bool sampleMemory) {
  RunFigures figures;
  UniqueHandle input = OpenInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  UniqueHandle output = OpenInheritable(outputPath, GENERIC_WRITE, CREATE_ALWAYS);
  if (!input || !output) return figures;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  PROCESS_INFORMATION created{};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');

  const LONGLONG start = ClockTicks();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &created)) {
    return figures;
  }
  UniqueHandle process(created.hProcess);
  UniqueHandle thread(created.hThread);
  if (sampleMemory) {
    while (WaitForSingleObject(process.get(), 1) == WAIT_TIMEOUT) SampleMemory(process.get(), &figures);
    SampleMemory(process.get(), &figures);
  } else {
    WaitForSingleObject(process.get(), INFINITE);
  }
  figures.wallMilliseconds = TicksToNanoseconds(ClockTicks() - start) / 1e6;
  figures.started = true;
  GetExitCodeProcess(process.get(), &figures.exitCode);
  return figures;
}

int Fail(const char* what) {
  std::printf("error %s\n", what);
  return 1;
}

}  // namespace

int main() {
  ArgumentList arguments;
  if (arguments.count() < 4) return Fail("usage: bench_launcher RUNS OUTPUT PROGRAM [ARGUMENT...]");
  const int runs = _wtoi(arguments[1]);
  if (runs < 1) return Fail("RUNS must be at least 1");
  const wchar_t* outputPath = arguments[2];
  std::vector<std::wstring> program;
  for (int i = 3; i < arguments.count(); ++i) program.emplace_back(arguments[i]);
  const std::wstring commandLine = JoinCommandLine(program);

  if (!RunOnce(commandLine, outputPath, false).started) return Fail("the program could not be started");
  std::vector<double> wall;
  for (int i = 0; i < runs; ++i) {
    const RunFigures timed = RunOnce(commandLine, outputPath, false);
    if (!timed.started) return Fail("the program could not be started");
    wall.push_back(timed.wallMilliseconds);
  }
  const RunFigures memory = RunOnce(commandLine, outputPath, true);
  if (!memory.started) return Fail("the program could not be started");
  std::printf("runs %d\n", runs);
  std::printf("wall_ms %.2f\n", Median(wall));
  std::printf("wall_ms_min %.2f\n", *std::min_element(wall.begin(), wall.end()));
  std::printf("peak_working_set_kb %lu\n", static_cast<unsigned long>(memory.peakWorkingSet / 1024));
  std::printf("peak_pagefile_kb %lu\n", static_cast<unsigned long>(memory.peakPagefile / 1024));
  std::printf("exit_code %lu\n", static_cast<unsigned long>(memory.exitCode));
  return 0;
}
