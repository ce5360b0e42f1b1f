// The loader's real path under Wine: the registration of the mail client "Microsoft Outlook"
// is written into this test's own prefix, and each case runs tests/loader_probe.exe (or the
// tool) in a fresh process, since a binding lasts for a process.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/hex_text.h"
#include "tests/echo_provider/echo_value.h"
#include "tests/support/registry_key.h"
#include "tests/support/remove_folder.h"
#include "tests/support/run_process.h"
#include "tests/support/expected_text.h"
#include "tests/support/text_mode_bytes.h"

namespace {

std::string Lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string SystemDirectory() {
  char path[MAX_PATH] = {};
  GetSystemDirectoryA(path, MAX_PATH);
  return path;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The probe's "label: value" lines.
std::map<std::string, std::string> ParseProbe(const std::string& output) {
  std::map<std::string, std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto colon = line.find(": ");
    if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return lines;
}

// What the echo provider's MAPIInitialize answers to a null argument: one 4-byte slot on the
// 32-bit platform, one 8-byte slot (and the bare key) on the 64-bit one.
std::string EchoInitializeResult() {
#if defined(_WIN64)
  uint64_t argument = 0;
  return Hex32(ComputeEchoValue("MAPIInitialize", &argument, 8).low);
#else
  uint32_t argument = 0;
  return Hex32(ComputeEchoValue("MAPIInitialize@4", &argument, 4).low);
#endif
}

struct RegistryValue {
  std::wstring name;
  DWORD type;
  std::vector<BYTE> data;
};

RegistryValue WideValue(const std::wstring& name, DWORD type, const std::string& text) {
  std::wstring wide = WideFromAnsi(text);
  std::vector<BYTE> data((wide.size() + 1) * sizeof(wchar_t), 0);
  std::memcpy(data.data(), wide.c_str(), wide.size() * sizeof(wchar_t));
  return RegistryValue{name, type, data};
}

RegistryValue NarrowValue(const std::wstring& name, const std::string& text) {
  std::vector<BYTE> data(text.begin(), text.end());
  data.push_back(0);
  return RegistryValue{name, REG_SZ, data};
}

class LoaderRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveRegistration();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "korvane_loader_routes_" + info->name();
    for (auto& c : folder_)
      if (c == '/') c = '_';
    CreateDirectoryA(folder_.c_str(), nullptr);
    echoPath_ = BuildDirectory() + "\\echo_provider.dll";
    echoCopyPath_ = folder_ + "\\echo_copy.dll";
    ASSERT_TRUE(CopyFileA(echoPath_.c_str(), echoCopyPath_.c_str(), FALSE)) << echoCopyPath_;
  }
  void TearDown() override {
    RemoveRegistration();
    RemoveFolder(folder_);  // the probes that loaded its DLLs have ended
  }

  static void RemoveRegistration() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMailClientKey); }

  static void Register(const std::vector<RegistryValue>& values) {
    UniqueRegistryKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMailClientKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                              key.Out(), nullptr),
              ERROR_SUCCESS);
    for (const auto& v : values) {
      EXPECT_EQ(RegSetValueExW(key.get(), v.name.c_str(), 0, v.type, v.data.data(),
                               static_cast<DWORD>(v.data.size())),
                ERROR_SUCCESS);
    }
  }

  static std::map<std::string, std::string> RunProbe(const std::string& program,
                                                     const EnvironmentOverrides& environment = {},
                                                     const std::string& workingDirectory = "",
                                                     const std::vector<std::string>& arguments = {}) {
    ProcessResult run = RunProcess(CommandLine(program, arguments), environment, workingDirectory);
    EXPECT_TRUE(run.started) << program;
    EXPECT_EQ(run.errors, "");
    return ParseProbe(run.output);
  }

  static std::string Probe() { return TestProgramDirectory() + "\\loader_probe.exe"; }

  // A new folder in the test's own.
  std::string NewFolder(const char* name) const {
    const std::string folder = folder_ + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
  }

  std::string folder_;
  std::string echoPath_;
  std::string echoCopyPath_;
};

struct RouteCase {
  const char* name;
  std::vector<RegistryValue> (*values)(const std::string& echoCopy);
  bool register_;
  const char* boundModule;  // "echo", "echo copy" or "system"
};

TEST_F(LoaderRoutesTest, EachRouteBindsItsCandidate) {
  const RouteCase cases[] = {
      {"DllPathEx as REG_EXPAND_SZ with an environment reference",
       [](const std::string&) {
         return std::vector<RegistryValue>{
             WideValue(L"DllPathEx", REG_EXPAND_SZ, "%KORVANE_ECHO_DIR%\\echo_provider.dll")};
       },
       true, "echo"},
      {"DllPath as REG_SZ",
       [](const std::string& copy) {
         return std::vector<RegistryValue>{WideValue(L"DllPath", REG_SZ, copy)};
       },
       true, "echo copy"},
      {"an unloadable DllPathEx falls through to DllPath",
       [](const std::string& copy) {
         return std::vector<RegistryValue>{
             WideValue(L"DllPathEx", REG_EXPAND_SZ, "%SystemDrive%\\nowhere\\missing.dll"),
             WideValue(L"DllPath", REG_SZ, copy)};
       },
       true, "echo copy"},
      {"a DllPathEx longer than its buffer falls through to DllPath",
       [](const std::string& copy) {
         return std::vector<RegistryValue>{WideValue(L"DllPathEx", REG_SZ, "C:\\" + std::string(300, 'x')),
                                           WideValue(L"DllPath", REG_SZ, copy)};
       },
       true, "echo copy"},
      {"a DllPathEx of another type yields no candidate",
       [](const std::string& copy) {
         RegistryValue binary = WideValue(L"DllPathEx", REG_SZ, copy);
         binary.type = REG_BINARY;
         RegistryValue path = WideValue(L"DllPath", REG_SZ, copy);
         return std::vector<RegistryValue>{binary, path};
       },
       true, "echo copy"},
      {"no candidate loads: the system directory's mapi32.dll",
       [](const std::string&) {
         return std::vector<RegistryValue>{
             WideValue(L"DllPathEx", REG_SZ, "C:\\nowhere\\missing.dll"),
             WideValue(L"DllPath", REG_SZ, "C:\\nowhere\\missing.dll"),
             NarrowValue(L"MSIComponentID", "{00000000-0000-0000-0000-000000000000}"),
             NarrowValue(L"MSIApplicationLCID", "Software\\Nowhere")};
       },
       true, "system"},
      {"no registration at all: the system directory's mapi32.dll", nullptr, false, "system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveRegistration();
    if (c.register_) Register(c.values(echoCopyPath_));
    auto probe = RunProbe(Probe(), {{"KORVANE_ECHO_DIR", BuildDirectory()}});
    EXPECT_EQ(probe["generation before"], "1");
    std::string bound = c.boundModule;
    if (bound == "system") {
      EXPECT_EQ(Lower(probe["module"]), Lower(SystemDirectory() + "\\mapi32.dll"));
      // The platform's own messaging runtime, without a mail client of its own.
      EXPECT_EQ(probe["MAPIInitialize"], "0x80040605");
    } else {
      EXPECT_EQ(Lower(probe["module"]), Lower(bound == "echo" ? echoPath_ : echoCopyPath_));
      EXPECT_EQ(probe["MAPIInitialize"], EchoInitializeResult());
    }
    // The first bind of a process takes the generation from 1 to 2.
    EXPECT_EQ(probe["generation after"], "2");
  }
}

// Without a registration the system directory's module is all there is: no mail client, and the
// platform's own runtime is not called.
TEST_F(LoaderRoutesTest, WithoutRegistrationTheToolFindsNoMailClient) {
  ProcessResult run = RunProcess(CommandLine(BuildDirectory() + "\\korvane.exe", {"3001001E"}));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.output, TextModeBytes(kBanner + "No mail client is installed: nothing was examined.\n"));
  EXPECT_EQ(run.errors,
            "korvane: no mail client with the messaging interface is installed (no messaging provider is "
            "registered)\r\n");
  EXPECT_EQ(run.exitCode, 0u);
}

// A "mapi32.dll" (and "mapistub.dll") planted in the program's folder and in the current
// directory is never loaded by the installer route, which loads the messaging stub from the
// system directory only. Wine is told (for the probe only) to prefer a native file of those
// names, as Windows would; the plain load shows that the plant is then what a search by name
// finds.
TEST_F(LoaderRoutesTest, APlantedMessagingStubIsNeverLoaded) {
  const std::string app = NewFolder("app");
  const std::string cwd = NewFolder("cwd");
  const std::string trace = folder_ + "\\trace.txt";
  const std::string probe = app + "\\loader_probe.exe";
  ASSERT_TRUE(CopyFileA(Probe().c_str(), probe.c_str(), FALSE));
  const std::string plant = TestProgramDirectory() + "\\loader_planted_stub.dll";
  for (const auto& dir : {app, cwd}) {
    for (const char* name : {"\\mapi32.dll", "\\mapistub.dll"}) {
      ASSERT_TRUE(CopyFileA(plant.c_str(), (dir + name).c_str(), FALSE)) << dir + name;
    }
  }
  DeleteFileA(trace.c_str());
  const EnvironmentOverrides environment = {{"KORVANE_PLANT_TRACE", trace},
                                            {"KORVANE_PLANT_ANSWER", echoPath_}};
  // Wine loads the native "mapi32.dll" or "mapistub.dll" that a search finds, not its own.
  const ScopedDllOverrides preferNative(L"loader_probe.exe", {L"mapi32", L"mapistub"}, L"native");

  // Control: a load by file name alone picks up the plant here.
  auto plain = RunProbe(probe, environment, cwd, {"plain"});
  EXPECT_EQ(Lower(plain["plain"]), Lower(app + "\\mapi32.dll"));
  ASSERT_TRUE(FileExists(trace)) << "the planted DLL leaves no trace: the test would show nothing";
  DeleteFileA(trace.c_str());

  Register({NarrowValue(L"MSIComponentID", "{00000000-0000-0000-0000-000000000000}"),
            NarrowValue(L"MSIApplicationLCID", "Software\\Nowhere"),
            WideValue(L"DllPath", REG_SZ, echoCopyPath_)});
  auto run = RunProbe(probe, environment, cwd);
  EXPECT_FALSE(FileExists(trace)) << "the planted messaging stub was loaded";
  // Had the plant answered, its path (the original echo provider) would be bound.
  EXPECT_EQ(Lower(run["module"]), Lower(echoCopyPath_));
  EXPECT_EQ(run["MAPIInitialize"], EchoInitializeResult());
}

// A provider registered by its full path is loaded so that its own imports are found in its
// folder first: its companion DLL beside it is loaded, and one of the same name planted beside
// the program (a download folder, a shared tools folder) never is. The control shows that a
// plain load of the same path picks up the plant.
TEST_F(LoaderRoutesTest, AProvidersCompanionIsFoundBesideItNeverBesideTheProgram) {
  const std::string app = NewFolder("app");
  const std::string providerFolder = NewFolder("provider");
  const std::string trace = folder_ + "\\trace.txt";
  const std::string companion = TestProgramDirectory() + "\\loader_companion.dll";
  const std::string provider = providerFolder + "\\loader_companion_provider.dll";
  const std::string companionBesideProvider = providerFolder + "\\loader_companion.dll";
  const std::string plantedCompanion = app + "\\loader_companion.dll";
  ASSERT_TRUE(CopyFileA((TestProgramDirectory() + "\\loader_companion_provider.dll").c_str(),
                        provider.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(companion.c_str(), companionBesideProvider.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(companion.c_str(), plantedCompanion.c_str(), FALSE));
  const std::string probe = app + "\\loader_probe.exe";
  ASSERT_TRUE(CopyFileA(Probe().c_str(), probe.c_str(), FALSE));
  const EnvironmentOverrides environment = {{"KORVANE_COMPANION_TRACE", trace}};
  // The companions loaded since the last call, as the trace lists them (lower case).
  auto loadedCompanions = [&trace] {
    std::vector<std::string> lines;
    {
      std::ifstream in(trace, std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(Lower(line));
      }
    }
    EXPECT_TRUE(DeleteFileA(trace.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND);
    return lines;
  };
  DeleteFileA(trace.c_str());

  // Control: a plain load of the provider's full path binds the plant beside the program.
  auto plain = RunProbe(probe, environment, "", {"plain", provider});
  EXPECT_EQ(Lower(plain["plain"]), Lower(provider));
  EXPECT_EQ(loadedCompanions(), std::vector<std::string>{Lower(plantedCompanion)});

  Register({WideValue(L"DllPath", REG_SZ, provider)});
  auto run = RunProbe(probe, environment);
  EXPECT_EQ(Lower(run["module"]), Lower(provider));
  EXPECT_EQ(run["MAPIInitialize"], "0x00000000");
  EXPECT_EQ(loadedCompanions(), std::vector<std::string>{Lower(companionBesideProvider)});

  // The tool itself, from the folder of the plant: the provider answers through its own
  // companion, and the run goes on to the profile (which this provider cannot administer).
  const std::string tool = app + "\\korvane.exe";
  ASSERT_TRUE(CopyFileA((BuildDirectory() + "\\korvane.exe").c_str(), tool.c_str(), FALSE));
  ProcessResult toolRun = RunProcess(CommandLine(tool, {"-p", "Work", "3001001E"}), environment);
  ASSERT_TRUE(toolRun.started);
  EXPECT_EQ(toolRun.output, TextModeBytes(kBanner + "Profile: Work\nProperty: 0x3001001E\n\n"));
  EXPECT_EQ(loadedCompanions(), std::vector<std::string>{Lower(companionBesideProvider)});
}

}  // namespace
