// The provider module's entry point: when the module is unloaded (FreeLibrary or the end of the
// process), a change that no stop wrote is written, the journal's last line tells what was
// still alive, and the benchmarks' timing line is written (sim/call_timing.h).
#include <windows.h>

#include <string>

#include "sim/call_timing.h"
#include "sim/journal.h"
#include "sim/object_registry.h"
#include "sim/provider_state.h"

std::string ProviderLeftOver();

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) StartCallTiming();
  if (reason == DLL_PROCESS_DETACH) {
    NoteUnload();
    try {
      ProviderCallTimer timer;
      UnloadProvider();
      JournalLine("Unload " + ProviderLeftOver());
    } catch (...) {
    }
    FinishCallTiming();
    // At the end of the process the system takes the memory back; on FreeLibrary it is freed here.
    if (reserved == nullptr) DestroyRetiredObjects();
  }
  return TRUE;
}
