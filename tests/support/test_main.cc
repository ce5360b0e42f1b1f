// The test programs' main. On Windows, GoogleTest starts a watcher thread the first time a thread
// uses its per-thread state (a SCOPED_TRACE or a failure does) and leaves it waiting at exit.
// Wine now and then crashes when a process ends while one of its threads is still starting, so
// the main thread's watcher is started here, and the tests run once it has started.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/unique_handle.h"

namespace {

UniqueHandle threadStarted;

// Called on each new thread once it has started, before its own code runs.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) SetEvent(threadStarted.get());
}

}  // namespace

// The loader calls the program's thread callbacks listed in this section.
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK korvaneThreadCallback =
    OnThreadEvent;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  *threadStarted.Out() = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  { testing::ScopedTrace startsTheWatcher(__FILE__, __LINE__, ""); }
  // A GoogleTest that starts no watcher leaves nothing to wait for: the tests run after a while.
  constexpr DWORD kWatcherStartMilliseconds = 10000;
  WaitForSingleObject(threadStarted.get(), kWatcherStartMilliseconds);
  return RUN_ALL_TESTS();
}
