// A program that does nothing until its standard input closes (or it is ended): it stands in for
// another program that a test needs running, under whatever image name it is copied to. Once
// running it writes "ready\n" on standard output, so that its starter knows it is up.
#include <windows.h>

int main() {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  return 0;
}
