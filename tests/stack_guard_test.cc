// The tool's own stack guard: set before main to a value with a NUL low byte, and an overrun
// ends the process at once with the platform's stack-overrun status and a line on standard error,
// whether the fortified copy or the guard's check at the return catches it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

extern "C" uintptr_t __stack_chk_guard;

namespace {

constexpr DWORD kStackBufferOverrun = 0xC0000409;

std::string SmashProgram() { return TestProgramDirectory() + "\\stack_smash.exe"; }

TEST(StackGuard, IsSeededBeforeMainWithANulLowByte) {
  EXPECT_NE(__stack_chk_guard, 0u);
  EXPECT_EQ(__stack_chk_guard & 0xFF, 0u);
}

// A guard seeded from 32 bits leaves half of a 64-bit one zero (a random one does that once in
// 2^32 runs).
TEST(StackGuard, FillsItsUpperHalfIn64Bits) {
  if (sizeof __stack_chk_guard < 8) GTEST_SKIP() << "a 32-bit guard has no upper half";
  EXPECT_NE(static_cast<uint64_t>(__stack_chk_guard) >> 32, 0u) << std::hex << __stack_chk_guard;
}

// Each process draws its own: a guard that an attacker can know from another run guards nothing.
TEST(StackGuard, DiffersFromProcessToProcess) {
  std::vector<std::string> guards;
  for (int i = 0; i < 2; ++i) {
    const ProcessResult run = RunProcess(CommandLine(SmashProgram(), {"guard", "0"}));
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.exitCode, 0u);
    guards.push_back(run.output);
  }
  EXPECT_NE(guards[0], guards[1]);
}

struct SmashCase {
  const char* name;
  std::vector<std::string> arguments;
  DWORD status;
  std::string output;
  std::string errors;
};

class StackSmash : public ::testing::TestWithParam<SmashCase> {};

TEST_P(StackSmash, EndsTheProcessAtOnceOrReturns) {
  const SmashCase& c = GetParam();
  const ProcessResult run = RunProcess(CommandLine(SmashProgram(), c.arguments));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, c.status);
  EXPECT_EQ(run.output, TextModeBytes(c.output));
  EXPECT_EQ(run.errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackSmash,
    ::testing::Values(SmashCase{"CopyWithinTheBuffer", {"copy", "8"}, 0, "returned\n", ""},
                      SmashCase{"LoopWithinTheBuffer", {"loop", "8"}, 0, "returned\n", ""},
                      // The fortified copy refuses before it writes.
                      SmashCase{"CopyPastTheBuffer",
                                {"copy", "40"},
                                kStackBufferOverrun,
                                "",
                                "korvane: buffer overflow detected: terminated\r\n"},
                      // The write goes through; the guard's check at the return ends the process.
                      SmashCase{"LoopPastTheBuffer",
                                {"loop", "40"},
                                kStackBufferOverrun,
                                "",
                                "korvane: stack smashing detected: terminated\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
