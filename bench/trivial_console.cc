// build/x86/bench/trivial_console.exe: the baseline of a whole run under Wine. A console
// program built and linked like the tool that prints one line and ends, so that the tool's own
// start-up cost shows beside what any program pays to start.
#include <cstdio>

int main() {
  std::printf("Trivial console program\n");
  return 0;
}
