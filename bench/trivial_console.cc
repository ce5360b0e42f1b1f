// build/x86/bench/trivial_console.exe: the baseline of a whole run under Wine. A console
// program built and linked like the tool that prints one line and ends, so that the tool's own
// start-up cost shows beside what any program pays to start. hardened_console.exe is the same
// program compiled with the tool's stack protector and fortified functions.
//
//   trivial_console [MODULE]
//
// With MODULE (the simulated provider), it also loads that module and frees it again, calling
// nothing in it: the baseline of peak memory, so that what the tool itself holds shows.
#include <windows.h>

#include <cstdio>

#include "common/unique_library.h"

int main(int argc, char* argv[]) {
  if (argc > 1 && UniqueLibrary(LoadLibraryA(argv[1])).get() == nullptr) {
    std::printf("error the module could not be loaded\n");
    return 1;
  }
  std::printf("Trivial console program\n");
  return 0;
}
