// The run as the system account end to end under Wine, through system_run_probe.exe, which
// scripts only what Wine cannot give (the system account, two sessions whose user is this one):
// each user's run is the real tool started with the user's token and environment, through real
// pipes; what the two runs put together is compared with two direct runs of the tool. And no DLL
// named like one that the tool loads at run time (or once imported) is ever taken from beside the
// exe, though Wine is told to prefer such a DLL to its own.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_identity.h"
#include "common/command_line_quoting.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/registry_key.h"
#include "tests/support/store_json.h"

namespace {

constexpr char kHeader[] =
    "\xEF\xBB\xBFProfile,Account,Tag,Outcome,Value,Code,Backup,Computer,User,Time,Version\r\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The run's start times differ from run to run.
std::string WithoutTimes(const std::string& text) {
  static const std::regex kTime("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
  return std::regex_replace(text, kTime, "<time>");
}

void SetUserVariable(HKEY key, const wchar_t* name, const std::string& value) {
  const std::wstring wide = WideFromAnsi(value);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                 static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

class SystemAccountEndToEnd : public ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    WriteStore(Store({DefaultProfile(
        "Work", {Exchange("Mailbox - Ann", kUid1), Exchange("Mailbox - B", kUid2)}, {{kUid1, Found()}})}));
    // The users' runs get the user's environment, not this process's: the provider's files are
    // named there, as a user's own variables.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Environment", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              environment_.Out(), nullptr),
              ERROR_SUCCESS);
    SetUserVariable(environment_.get(), L"SIMPROVIDER_STORE", StorePath());
    SetUserVariable(environment_.get(), L"SIMPROVIDER_JOURNAL", JournalPath());
  }
  void TearDown() override {
    for (const wchar_t* name : {L"SIMPROVIDER_STORE", L"SIMPROVIDER_JOURNAL", L"KORVANE_COMPANION_TRACE"}) {
      RegDeleteValueW(environment_.get(), name);
    }
    ProviderFixture::TearDown();
  }

  EnvironmentOverrides Provider() const {
    return {{"SIMPROVIDER_STORE", StorePath()}, {"SIMPROVIDER_JOURNAL", JournalPath()}};
  }

  UniqueRegistryKey environment_;
};

std::string Probe() { return TestProgramDirectory() + "\\system_run_probe.exe"; }

std::string Heading(unsigned long session) {
  return "User: " + ReadRunIdentity().user + " (session " + std::to_string(session) + ")\r\n";
}

TEST_F(SystemAccountEndToEnd, TwoUsersRunsPutTogetherAreTwoDirectRuns) {
  const std::vector<std::vector<std::string>> runs = {
      {kFoundTag},
      {"-e", kFoundTag},
      {"-e", "-p", "Nobody", kFoundTag},
      {"-e", "-l"},
  };
  for (const auto& arguments : runs) {
    SCOPED_TRACE(JoinCommandLine(arguments));
    const ProcessResult direct = RunProcess(CommandLine(ToolPath(), arguments), Provider());
    ASSERT_TRUE(direct.started);
    // The direct run reached the store.
    ASSERT_NE(direct.output.find("Profile: "), std::string::npos) << direct.output;
    const ProcessResult merged = RunProcess(CommandLine(Probe(), arguments));
    ASSERT_TRUE(merged.started);
    EXPECT_EQ(merged.output, Heading(1) + direct.output + "\r\n" + Heading(2) + direct.output);
    EXPECT_EQ(merged.errors,
              direct.errors.empty() ? "" : Heading(1) + direct.errors + Heading(2) + direct.errors);
    EXPECT_EQ(merged.exitCode, direct.exitCode);
  }
}

TEST_F(SystemAccountEndToEnd, TwoUsersTablesAreOne) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"-c", "-e", kFoundTag}, {"-c", "-l"}}) {
    SCOPED_TRACE(JoinCommandLine(arguments));
    const ProcessResult direct = RunProcess(CommandLine(ToolPath(), arguments), Provider());
    ASSERT_EQ(direct.output.compare(0, std::strlen(kHeader), kHeader), 0) << direct.output;
    const std::string rows = WithoutTimes(direct.output.substr(std::strlen(kHeader)));
    ASSERT_NE(rows, "");
    const ProcessResult merged = RunProcess(CommandLine(Probe(), arguments));
    EXPECT_EQ(WithoutTimes(merged.output), kHeader + rows + rows);
    EXPECT_EQ(merged.errors, direct.errors);
    EXPECT_EQ(merged.exitCode, direct.exitCode);
  }
}

// A DLL named like one that the tool loads at run time, or once imported, planted beside the exe
// (and beside the probe) with Wine told to prefer it: it would write its path into the trace.
TEST_F(SystemAccountEndToEnd, NoDllBesideTheProgramIsLoaded) {
  const std::string planted = Folder() + "\\planted";
  const std::string tests = planted + "\\tests";
  CreateDirectoryA(planted.c_str(), nullptr);
  CreateDirectoryA(tests.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(ToolPath().c_str(), (planted + "\\korvane.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(Probe().c_str(), (tests + "\\system_run_probe.exe").c_str(), FALSE));
  const std::string marker = TestProgramDirectory() + "\\loader_companion.dll";
  const char* const names[] = {"wtsapi32", "userenv", "secur32"};
  UniqueRegistryKey overrides;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, overrides.Out(), nullptr),
            ERROR_SUCCESS);
  for (const char* name : names) {
    for (const std::string& folder : {planted, tests}) {
      ASSERT_TRUE(CopyFileA(marker.c_str(), (folder + "\\" + name + ".dll").c_str(), FALSE));
    }
    SetUserVariable(overrides.get(), WideFromAnsi(name).c_str(), "native,builtin");
  }
  const std::string trace = Folder() + "\\loaded.txt";
  SetUserVariable(environment_.get(), L"KORVANE_COMPANION_TRACE", trace);
  EnvironmentOverrides environment = Provider();
  environment.emplace_back("KORVANE_COMPANION_TRACE", trace);
  environment.emplace_back("WINEDLLOVERRIDES", "mscoree,mshtml=;wtsapi32,userenv,secur32=n,b");

  // The plain way, each planted DLL is taken: the trace would show a DLL beside the program.
  for (const char* name : names) {
    SCOPED_TRACE(name);
    DeleteFileA(trace.c_str());
    const ProcessResult plain = RunProcess(
        CommandLine(tests + "\\system_run_probe.exe", {"--load", std::string(name) + ".dll"}), environment);
    EXPECT_EQ(plain.exitCode, 0u);
    EXPECT_NE(ReadFile(trace).find(tests + "\\" + name + ".dll"), std::string::npos) << ReadFile(trace);
  }

  DeleteFileA(trace.c_str());
  const ProcessResult run =
      RunProcess(CommandLine(planted + "\\korvane.exe", {"-e", kFoundTag}), environment);
  EXPECT_EQ(run.exitCode, 1u) << run.output << run.errors;
  const ProcessResult system =
      RunProcess(CommandLine(tests + "\\system_run_probe.exe", {"-e", "-c", kFoundTag}), environment);
  // Both users' runs ran, from the planted folder's exe.
  EXPECT_EQ(system.exitCode, 1u) << system.output << system.errors;
  EXPECT_NE(system.output.find(",located,"), std::string::npos) << system.output;
  EXPECT_EQ(ReadFile(trace), "");
  for (const char* name : names) RegDeleteValueW(overrides.get(), WideFromAnsi(name).c_str());
}

}  // namespace
