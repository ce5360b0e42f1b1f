// bench_launcher: times whole runs of Windows programs under Wine from the Windows side.
//
//   bench_launcher [--reset SOURCE TARGET] RUNS OUTPUT PROGRAM [ARGUMENT...]
//                  [-- OUTPUT PROGRAM [ARGUMENT...]]...
//
// Each command (a program with its arguments, and the file OUTPUT that receives its standard
// output and standard error) runs once to warm up, then RUNS timed times, then once for its
// memory. The commands take turns in rounds, forwards in one round and backwards in the next
// (A, B, B, A, ...), so that a change in the machine's load falls on all of them alike and
// neither always runs first. With --reset, SOURCE is copied over TARGET before every run (not
// timed), so that runs that change their store all start from the same one. Standard input is
// empty; each run overwrites its OUTPUT, which ends with the last run's output. The
// environment is this process's own. Prints one figure per line, "name value", the names led
// by the command's number ("c1.", "c2." ...):
//   runs N
//   cK.wall_ms      median wall time of a timed run: from CreateProcessW to the end of the
//                   process
//   cK.wall_ms_min  the fastest timed run
//   cK.rounds_ms    every timed run's wall time, round by round ("12.50,12.71,..."), so that
//                   the runs of two commands in one round can be compared as a pair
//   cK.peak_working_set_kb, cK.peak_pagefile_kb
//                   PeakWorkingSetSize and PeakPagefileUsage of the memory run, read with
//                   GetProcessMemoryInfo on the child's handle. Wine answers zeros once a
//                   process has ended, so the memory run reads them every millisecond while the
//                   child lives and keeps the largest (the peaks only ever grow); the timed runs
//                   are only waited for, so that the sampling costs them nothing.
//   cK.exit_code    the memory run's exit status
// A failure prints "error <what>" and ends with exit status 1.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_clock.h"
#include "common/unique_handle.h"
#include "testing/command_line.h"
#include "testing/process_start.h"

namespace {

struct RunFigures {
  bool started = false;
  double wallMilliseconds = 0;
  SIZE_T peakWorkingSet = 0;
  SIZE_T peakPagefile = 0;
  DWORD exitCode = 0;
};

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

  const LONGLONG start = ClockTicks();
  const UniqueHandle process = StartProcess(commandLine, {input.get(), output.get(), output.get()});
  if (!process) return figures;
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

// The store that every run starts from, put in place before each run.
struct Reset {
  const wchar_t* source = nullptr;
  const wchar_t* target = nullptr;
  bool Apply() const { return source == nullptr || CopyFileW(source, target, FALSE); }
};

struct Command {
  const wchar_t* outputPath;
  std::wstring commandLine;
  std::vector<double> wall;
  RunFigures memory;
};

}  // namespace

int main() {
  const std::vector<std::wstring> given = SplitCommandLine(GetCommandLineW());
  const int count = static_cast<int>(given.size());
  const auto arguments = [&](int i) { return given[i].c_str(); };
  int first = 1;
  Reset reset;
  if (count > 3 && std::wcscmp(arguments(1), L"--reset") == 0) {
    reset.source = arguments(2);
    reset.target = arguments(3);
    first = 4;
  }
  if (count < first + 3) {
    return Fail(
        "usage: bench_launcher [--reset SOURCE TARGET] RUNS OUTPUT PROGRAM [ARGUMENT...] "
        "[-- OUTPUT PROGRAM ...]");
  }
  const int runs = _wtoi(arguments(first));
  if (runs < 1) return Fail("RUNS must be at least 1");
  std::vector<Command> commands;
  for (int i = first + 1; i < count;) {
    Command command;
    command.outputPath = arguments(i++);
    std::vector<std::wstring> program;
    for (; i < count && std::wcscmp(arguments(i), L"--") != 0; ++i) {
      program.emplace_back(arguments(i));
    }
    ++i;  // the separator
    if (program.empty()) return Fail("a command without a program");
    command.commandLine = JoinCommandLine(program);
    commands.push_back(std::move(command));
  }

  for (Command& command : commands) {
    if (!reset.Apply()) return Fail("the store could not be reset");
    if (!RunOnce(command.commandLine, command.outputPath, false).started) {
      return Fail("a program could not be started");
    }
  }
  for (int run = 0; run < runs; ++run) {
    for (size_t turn = 0; turn < commands.size(); ++turn) {
      Command& command = commands[run % 2 == 0 ? turn : commands.size() - 1 - turn];
      if (!reset.Apply()) return Fail("the store could not be reset");
      const RunFigures timed = RunOnce(command.commandLine, command.outputPath, false);
      if (!timed.started) return Fail("a program could not be started");
      command.wall.push_back(timed.wallMilliseconds);
    }
  }
  for (Command& command : commands) {
    if (!reset.Apply()) return Fail("the store could not be reset");
    command.memory = RunOnce(command.commandLine, command.outputPath, true);
    if (!command.memory.started) return Fail("a program could not be started");
  }

  std::printf("runs %d\n", runs);
  for (size_t k = 0; k < commands.size(); ++k) {
    const Command& command = commands[k];
    const unsigned number = static_cast<unsigned>(k + 1);
    std::printf("c%u.wall_ms %.2f\n", number, Median(command.wall));
    std::printf("c%u.wall_ms_min %.2f\n", number,
                *std::min_element(command.wall.begin(), command.wall.end()));
    std::printf("c%u.rounds_ms ", number);
    for (size_t run = 0; run < command.wall.size(); ++run) {
      std::printf("%s%.3f", run == 0 ? "" : ",", command.wall[run]);
    }
    std::printf("\n");
    std::printf("c%u.peak_working_set_kb %lu\n", number,
                static_cast<unsigned long>(command.memory.peakWorkingSet / 1024));
    std::printf("c%u.peak_pagefile_kb %lu\n", number,
                static_cast<unsigned long>(command.memory.peakPagefile / 1024));
    std::printf("c%u.exit_code %lu\n", number, static_cast<unsigned long>(command.memory.exitCode));
  }
  return 0;
}
