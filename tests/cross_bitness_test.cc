// A build of one bitness against a provider of the other, where the other build is not beside it
// (the build folders: build/x86 holds no korvane64.exe, and the korvane.exe beside build/x64's
// exe is that exe itself): Windows gives a 32-bit process the 32-bit registry view and a 64-bit
// process the 64-bit one, and a process cannot load a module of the other bitness. So each build
// binds only the provider of the Office of its own bitness; with only the other one registered
// (in either view) it binds the system directory's "mapi32.dll", prints that module's answer, and
// standard error names the other build that was not found. This test program has the bitness of
// its build, so the plain registry calls write this build's view; the other view is reached with
// KEY_WOW64_32KEY or KEY_WOW64_64KEY.
#include <windows.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/other_build.h"
#include "tests/support/registry_key.h"
#include "tests/support/run_process.h"

namespace {

// This process's own view and the other one.
constexpr REGSAM kOwnView = 0;
#if defined(_WIN64)
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

void Unregister() {
  for (REGSAM view : {kOwnView, kOtherView}) RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kMailClientKey, view, 0);
}

// Registers `dllPath` as the client's "DllPathEx" in one view, as a mail client does.
void Register(REGSAM view, const std::string& dllPath) {
  UniqueRegistryKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMailClientKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                            key.Out(), nullptr),
            ERROR_SUCCESS);
  const std::wstring value = WideFromAnsi(dllPath);
  ASSERT_EQ(RegSetValueExW(key.get(), L"DllPathEx", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

bool Registered(REGSAM view) {
  UniqueRegistryKey key;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMailClientKey, 0, KEY_READ | view, key.Out()) == ERROR_SUCCESS;
}

// What the tool prints when it has bound the system directory's "mapi32.dll" (the platform's
// own messaging runtime, without a mail client behind it).
const std::string kPlatformsAnswer =
    TextModeBytes(kBanner + "Error initializing MAPI. HRESULT = 0x80040605\n");
// What it prints when it has bound the simulated provider with an empty store.
const std::string kBoundTheProvider = TextModeBytes(kBanner + "No profile found\n");
// What it prints when its own view names no provider and the provider is of its own bitness: the
// system directory's module alone, which it does not call.
const std::string kNoMailClient =
    TextModeBytes(kBanner + "No mail client is installed: nothing was examined.\n");

struct Case {
  const char* name;
  bool otherBitnessProvider;  // the other build's simprovider.dll, else this build's
  bool otherView;             // registered in the other view, else in this build's
  std::string output;
  bool otherBuildNamed;  // standard error names the other build, which would have run it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CrossBitnessTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { Unregister(); }
  void TearDown() override { Unregister(); }
};

TEST_P(CrossBitnessTest, EachBuildBindsOnlyTheProviderOfItsOwnBitness) {
  const Case& c = GetParam();
  const std::string ownProvider = BuildDirectory() + "\\simprovider.dll";
  const std::string otherProvider = OtherBuildDirectory() + "\\simprovider.dll";
  if (!FileExists(otherProvider)) {
    GTEST_SKIP() << otherProvider << " is missing: this test needs the build of the other bitness "
                 << "(make build and make check make both)";
  }
  const REGSAM view = c.otherView ? kOtherView : kOwnView;
  ASSERT_NO_FATAL_FAILURE(Register(view, c.otherBitnessProvider ? otherProvider : ownProvider));
  // The two views are apart: the registration is only where it was written.
  ASSERT_TRUE(Registered(view));
  ASSERT_FALSE(Registered(c.otherView ? kOwnView : kOtherView));
  ProcessResult run = RunProcess(CommandLine(BuildDirectory() + "\\korvane.exe", {"6620001E"}),
                                 {{"SIMPROVIDER_STORE", ""}, {"SIMPROVIDER_JOURNAL", ""}});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.output, c.output);
  // Where the platform's own runtime answered, standard error says that the bitness must match,
  // and names the other build where the registered provider is of its bitness.
  const std::string otherBuild =
      sizeof(void*) == 8 ? "the 32-bit build korvane.exe" : "the 64-bit build korvane64.exe";
  const std::string platformsAnswered =
      "korvane: MAPI could not be initialised by the messaging provider; this is the " +
      std::string(sizeof(void*) == 8 ? "64-bit" : "32-bit") +
      " build, which must match the installed mail client's bitness" +
      (c.otherBuildNamed ? "; " + otherBuild + " was not found beside this one" : std::string()) +
      " (MAPI_E_NOT_INITIALIZED 0x80040605)\r\n";
  const std::string noMailClient =
      "korvane: no mail client with the messaging interface is installed (no messaging provider is "
      "registered)\r\n";
  EXPECT_EQ(run.errors, c.output == kPlatformsAnswer ? platformsAnswered
                        : c.output == kNoMailClient  ? noMailClient
                                                     : "");
  EXPECT_EQ(run.exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Views, CrossBitnessTest,
    ::testing::Values(Case{"OwnProviderInOwnView", false, false, kBoundTheProvider, false},  // the control
                      Case{"OtherBitnessProviderInOwnView", true, false, kPlatformsAnswer, true},
                      Case{"OtherBitnessProviderInOtherView", true, true, kPlatformsAnswer, true},
                      // Of this build's bitness: nothing to hand over, though this build's view names none.
                      Case{"OwnProviderInOtherViewOnly", false, true, kNoMailClient, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
