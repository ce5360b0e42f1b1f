// Writes past a local buffer, as a faulty function would: "copy N" with memcpy, which the
// fortified functions check before the write, "loop N" byte by byte, which only the stack
// protector's check at the function's return catches; "guard 0" prints the guard in hex. Built
// hardened, with the tool's own guard.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" uintptr_t __stack_chk_guard;

namespace {

const char kText[64] = "0123456789abcdef0123456789abcdef0123456789abcdef";

__attribute__((noinline)) void Copy(size_t length) {
  char buffer[8];
  std::memcpy(buffer, kText, length);
  std::fputs(buffer[0] == '0' ? "returned\n" : "", stdout);
}

__attribute__((noinline)) void Loop(size_t length) {
  char buffer[8];
  char* volatile at = buffer;  // the compiler cannot see where the writes end
  for (size_t i = 0; i < length; ++i) at[i] = kText[i];
  std::fputs(buffer[0] == '0' ? "returned\n" : "", stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return 1;
  const size_t length = std::strtoul(argv[2], nullptr, 10) % sizeof kText;
  if (std::strcmp(argv[1], "copy") == 0) Copy(length);
  if (std::strcmp(argv[1], "loop") == 0) Loop(length);
  if (std::strcmp(argv[1], "guard") == 0) {
    const uint64_t guard = __stack_chk_guard;
    std::printf("%08lX%08lX\n", static_cast<unsigned long>(guard >> 32), static_cast<unsigned long>(guard));
  }
  return 0;
}
