// The hand-over to the build of the other bitness: the decision over a scripted platform (the
// provider's and the other exe's PE headers, the mark of a handed-over run, the start that
// fails), and end to end under Wine: the other build's simulated provider registered in the other
// registry view only, both exes in one folder, the run done by the other build exactly as that
// build does it when started itself; the other build missing; -v, the usage text and a
// handed-over run never handed over.
#include "app/bitness_hand_over.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/hand_over_platform.h"
#include "common/unique_handle.h"
#include "testing/command_line.h"
#include "tests/support/other_build.h"
#include "tests/support/argument_vector.h"
#include "tests/support/expected_text.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/registry_key.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

#if defined(_WIN64)
constexpr uint16_t kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr uint16_t kOtherMachine = IMAGE_FILE_MACHINE_I386;
constexpr char kOwnName[] = "korvane64.exe";
constexpr char kOtherName[] = "korvane.exe";
constexpr char kOtherBuild[] = "the 32-bit build korvane.exe";
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr uint16_t kOwnMachine = IMAGE_FILE_MACHINE_I386;
constexpr uint16_t kOtherMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr char kOwnName[] = "korvane.exe";
constexpr char kOtherName[] = "korvane64.exe";
constexpr char kOtherBuild[] = "the 64-bit build korvane64.exe";
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

// Both paths are only keys into ScriptedPlatform's file map and never reach the disk. The folder
// keeps its trailing backslash because exe names are appended to it directly.
const std::wstring kFolder = L"C:\\Tools\\";
const std::wstring kProvider = L"C:\\Office\\olmapi32.dll";

// The first bytes of a PE image of `machine`, its header at `header`.
std::string Image(uint16_t machine, uint32_t header = 0x80) {
  // The 24 bytes hold the 4-byte PE signature and the 20-byte COFF file header, so the default
  // image is 0x98 bytes long.
  std::string bytes(header + 24, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // The DOS header keeps the PE header's offset at 0x3C; a reader has to follow it, which the case
  // with a header at 0x1000 checks.
  std::memcpy(&bytes[0x3C], &header, sizeof header);
  std::memcpy(&bytes[header], "PE\0\0", 4);
  // The machine is the first field after the signature, at 0x84 by default. Cutting an image to
  // 0x84 bytes therefore keeps both signatures and loses the machine.
  std::memcpy(&bytes[header + 4], &machine, sizeof machine);
  return bytes;
}

class ScriptedPlatform final : public HandOverPlatform {
 public:
  bool marked = false;
  std::wstring self = kFolder + WideFromAnsi(kOwnName);
  std::wstring provider = kProvider;
  // File contents by exact path; a path without an entry reads as a missing or unreadable file.
  std::map<std::wstring, std::string> files;
  // What RunMarked returns: the other exe's exit status, or nullopt for a start that failed.
  std::optional<unsigned long> status = 0;

  int providerAsked = 0;
  std::vector<std::pair<std::wstring, std::wstring>> runs;  // program, command line

  std::wstring RunningProgramPath() override { return self; }
  bool FileExists(const std::wstring& path) override { return files.count(path) != 0; }
  std::wstring ProviderModulePath() override {
    ++providerAsked;
    return provider;
  }
  bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                     unsigned long size) override {
    auto it = files.find(path);
    if (it == files.end() || offset + size > it->second.size()) return false;
    std::memcpy(buffer, it->second.data() + offset, size);
    return true;
  }
  bool TakeHandedOverMark() override { return marked; }
  std::optional<unsigned long> RunMarked(const std::wstring& program,
                                         const std::wstring& commandLine) override {
    runs.emplace_back(program, commandLine);
    return status;
  }
};

// Installs a platform for the length of a scope and puts the previous one back, also when an
// ASSERT leaves the test early. Declare it after the platform it installs, so that it is destroyed
// first and no dangling pointer stays installed.
class ScopedHandOverPlatform {
 public:
  explicit ScopedHandOverPlatform(HandOverPlatform* platform)
      : previous_(InstallHandOverPlatform(platform)) {}
  // A copy would restore the previous platform a second time, possibly while another is meant to
  // be installed.
  ScopedHandOverPlatform(const ScopedHandOverPlatform&) = delete;
  ScopedHandOverPlatform& operator=(const ScopedHandOverPlatform&) = delete;
  ~ScopedHandOverPlatform() { InstallHandOverPlatform(previous_); }

 private:
  HandOverPlatform* previous_;
};

const std::wstring kOther = kFolder + WideFromAnsi(kOtherName);
const std::string kNotFound = std::string(kOtherBuild) + " was not found beside this one";
const std::string kNotTheOtherBuild = std::string(kOtherBuild) + " beside this one is not the " +
                                      (sizeof(void*) == 8 ? "32-bit" : "64-bit") + " build of this tool";

struct DecisionCase {
  const char* name;
  std::function<void(ScriptedPlatform&)> script;  // on top of: provider and other exe of the other bitness
  // nullopt means that nothing was handed over and the run goes on in this build.
  std::optional<int> exitStatus;
  std::string note;
  // Whether RunMarked was called, not whether the start succeeded: the exe that does not start has
  // true here and no exit status.
  bool started;
};

TEST(HandOverDecision, RunsTheOtherBuildOnlyWhereTheProviderIsOfItsBitness) {
  const DecisionCase cases[] = {
      {"the provider and the other exe of the other bitness", [](ScriptedPlatform&) {}, 0, "", true},
      {"the other build's exit status is this run's", [](ScriptedPlatform& p) { p.status = 0xC0000409; },
       static_cast<int>(0xC0000409), "", true},
      {"a provider of this build's bitness",
       [](ScriptedPlatform& p) { p.files[kProvider] = Image(kOwnMachine); }, std::nullopt, "", false},
      {"no provider named", [](ScriptedPlatform& p) { p.provider.clear(); }, std::nullopt, "", false},
      {"an unreadable provider file", [](ScriptedPlatform& p) { p.files.erase(kProvider); }, std::nullopt, "",
       false},
      {"a provider file without the DOS signature", [](ScriptedPlatform& p) { p.files[kProvider][0] = 'X'; },
       std::nullopt, "", false},
      {"a provider file without the PE signature",
       [](ScriptedPlatform& p) { p.files[kProvider][0x81] = 'X'; }, std::nullopt, "", false},
      {"a PE header past the provider file's end",
       [](ScriptedPlatform& p) { p.files[kProvider] = Image(kOtherMachine).substr(0, 0x84); }, std::nullopt,
       "", false},
      {"a PE header far into the file is read where it is",
       [](ScriptedPlatform& p) { p.files[kProvider] = Image(kOtherMachine, 0x1000); }, 0, "", true},
      {"the other exe missing", [](ScriptedPlatform& p) { p.files.erase(kOther); }, std::nullopt, kNotFound,
       false},
      {"an exe of this build's bitness under the other's name",
       [](ScriptedPlatform& p) { p.files[kOther] = Image(kOwnMachine); }, std::nullopt, kNotTheOtherBuild,
       false},
      {"a file that is no image under the other's name",
       [](ScriptedPlatform& p) { p.files[kOther] = "not an image"; }, std::nullopt, kNotTheOtherBuild, false},
      {"this exe itself named as the other build (the build folders): not found",
       [](ScriptedPlatform& p) {
         p.self = kFolder + WideFromAnsi(kOtherName);
         p.files[p.self] = Image(kOwnMachine);
       },
       std::nullopt, kNotFound, false},
      {"the other's name in another case than this exe's own is this exe",
       [](ScriptedPlatform& p) {
         std::string upper = kOtherName;
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         p.self = kFolder + WideFromAnsi(upper);
         p.files[p.self] = Image(kOwnMachine);
         p.files[kOther] = Image(kOwnMachine);
       },
       std::nullopt, kNotFound, false},
      {"the other exe not starting", [](ScriptedPlatform& p) { p.status = std::nullopt; }, std::nullopt,
       std::string(kOtherBuild) + " beside this one could not be started", true},
      {"this exe's own path unknown", [](ScriptedPlatform& p) { p.self = L"korvane.exe"; }, std::nullopt,
       kNotFound, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    platform.files[kProvider] = Image(kOtherMachine);
    platform.files[kOther] = Image(kOtherMachine);
    c.script(platform);
    ScopedHandOverPlatform installed(&platform);
    ArgumentVector arguments({"6620001E"});
    const HandOver handOver = HandOverToOtherBuild(arguments.Count(), arguments.Vector());
    EXPECT_EQ(handOver.exitStatus, c.exitStatus);
    EXPECT_EQ(handOver.otherBuildNote, c.note);
    ASSERT_EQ(platform.runs.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(platform.runs[0].first, kOther);
    }
  }
}

TEST(HandOverDecision, AHandedOverRunLooksForNothing) {
  ScriptedPlatform platform;
  // Everything else is set up for a hand-over that would succeed, so the mark alone accounts for
  // the result. This is what keeps two builds from starting each other in turn.
  platform.marked = true;
  platform.files[kProvider] = Image(kOtherMachine);
  platform.files[kOther] = Image(kOtherMachine);
  ScopedHandOverPlatform installed(&platform);
  ArgumentVector arguments({"6620001E"});
  const HandOver handOver = HandOverToOtherBuild(arguments.Count(), arguments.Vector());
  EXPECT_FALSE(handOver.exitStatus);
  EXPECT_EQ(handOver.otherBuildNote, "");
  EXPECT_EQ(platform.providerAsked, 0);
  EXPECT_TRUE(platform.runs.empty());
}

TEST(HandOverDecision, TheOtherBuildGetsEveryArgumentAsGiven) {
  // Each argument strains the quoting differently: a blank, inner quotes, a backslash at the end
  // that could swallow a closing quote, an empty argument that could vanish, and a backslash right
  // before a quote.
  const std::vector<std::string> given = {"-p", "two words", "say \"hi\"", "end\\",   "C:\\dir\\",
                                          "",   "a\\\"b",    "-e",         "6620001E"};
  ScriptedPlatform platform;
  platform.files[kProvider] = Image(kOtherMachine);
  platform.files[kOther] = Image(kOtherMachine);
  ScopedHandOverPlatform installed(&platform);
  ArgumentVector arguments(given);
  HandOverToOtherBuild(arguments.Count(), arguments.Vector());
  ASSERT_EQ(platform.runs.size(), 1u);
  // The command line starts with the program itself, as argv[0]; the given arguments follow it.
  // Splitting the line again checks what the other build would receive and leaves the exact
  // quoting open.
  std::vector<std::wstring> expected = {kOther};
  for (const std::string& argument : given) expected.push_back(WideFromAnsi(argument));
  EXPECT_EQ(SplitCommandLine(platform.runs[0].second.c_str()), expected);
}

// The real platform's run of another program (idle_program.exe standing in for the other build).

// This process's standard handles replaced for the length of a scope.
class ScopedStandardHandles {
 public:
  ScopedStandardHandles(HANDLE input, HANDLE output, HANDLE error)
      : input_(GetStdHandle(STD_INPUT_HANDLE)),
        output_(GetStdHandle(STD_OUTPUT_HANDLE)),
        error_(GetStdHandle(STD_ERROR_HANDLE)) {
    SetStdHandle(STD_INPUT_HANDLE, input);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    SetStdHandle(STD_ERROR_HANDLE, error);
  }
  ScopedStandardHandles(const ScopedStandardHandles&) = delete;
  ScopedStandardHandles& operator=(const ScopedStandardHandles&) = delete;
  ~ScopedStandardHandles() {
    SetStdHandle(STD_INPUT_HANDLE, input_);
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    SetStdHandle(STD_ERROR_HANDLE, error_);
  }

 private:
  HANDLE input_, output_, error_;
};

// A pipe whose two ends this process does not let any child inherit.
struct Pipe {
  Pipe() {
    SECURITY_ATTRIBUTES notInherited = {sizeof notInherited, nullptr, FALSE};
    CreatePipe(read.Out(), write.Out(), &notInherited, 0);
  }
  UniqueHandle read, write;
};

bool Inheritable(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT) != 0;
}

// Everything left in the pipe once its write end is closed.
std::string Drain(Pipe& pipe) {
  pipe.write.reset();
  std::string text;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(pipe.read.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

std::wstring StandIn() { return WideFromAnsi(TestProgramDirectory() + "\\idle_program.exe"); }

TEST(HandOverRun, TheChildGetsStandardHandlesThatAreNotInheritableAndTheyStaySo) {
  Pipe input, output, error;
  ASSERT_TRUE(input.read && output.write && error.write);
  input.write.reset();  // the stand-in's input ends at once: it writes its line and ends
  std::optional<unsigned long> status;
  {
    const ScopedStandardHandles redirected(input.read.get(), output.write.get(), error.write.get());
    status = CurrentHandOverPlatform().RunMarked(StandIn(), L"idle_program");
  }
  EXPECT_EQ(status, std::optional<unsigned long>(0));
  for (HANDLE handle : {input.read.get(), output.write.get(), error.write.get()})
    EXPECT_FALSE(Inheritable(handle));
  EXPECT_EQ(Drain(output), "ready\n");
  EXPECT_EQ(Drain(error), "");
}

// End to end.

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the carriage returns. A file that does not exist reads as an empty string,
  // so a run that wrote no journal compares equal to "".
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The processes of this prefix whose file is one of the tool's exes.
int ToolProcesses() {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is set first, and the count would then be 0
  // whatever is running.
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, L"korvane.exe") == 0 || _wcsicmp(entry.szExeFile, L"korvane64.exe") == 0) {
      ++count;
    }
  }
  return count;
}

// Blanks, quotes and a backslash at the very end, so a slip in quoting on the way to the other
// build would change the name and miss the profile.
const char kProfileName[] = "Desk \"A\" C:\\dir\\ end\\";

json TwoProfiles() {
  return Store({DefaultProfile("Work", {Exchange("Mailbox - Ann", kUid1)}, {{kUid1, Found()}}),
                Profile(kProfileName, {Exchange("Mailbox - Desk", kUid2)}, {{kUid2, Found()}})});
}

// Puts both exes into one folder under the names the hand-over looks for, with a provider that
// only the other build can load. Each run starts from the same store and yields output, journal
// and store with the varying times removed, so two runs can be compared as text.
class HandOverEndToEnd : public ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    otherBuild_ = OtherBuildDirectory();
    // Both build folders call their exe korvane.exe; the names that tell the bitness arise only
    // when the exes are copied into the pair folder.
    if (!FileExists(otherBuild_ + "\\korvane.exe") || !FileExists(otherBuild_ + "\\simprovider.dll")) {
      GTEST_SKIP() << otherBuild_ << " is missing: this test needs the build of the other bitness "
                   << "(make build and make check make both)";
    }
    pair_ = Folder() + "\\pair";
    CreateDirectoryA(pair_.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(ToolPath().c_str(), Own().c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((otherBuild_ + "\\korvane.exe").c_str(), Other().c_str(), FALSE));
    // The other build's provider, registered in its own view only, as its mail client does.
    UnregisterProvider();
    UniqueRegistryKey key;
    // The view flag in the access mask decides where the key is created. Without it the key would
    // land in this build's own view.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMailClientKey, 0, nullptr, 0, KEY_SET_VALUE | kOtherView,
                              nullptr, key.Out(), nullptr),
              ERROR_SUCCESS);
    const std::wstring value = WideFromAnsi(otherBuild_ + "\\simprovider.dll");
    // The size of a REG_SZ value is given in bytes and includes the terminating null, hence the
    // one added before multiplying.
    ASSERT_EQ(RegSetValueExW(key.get(), L"DllPathEx", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    // Only RegDeleteKeyExW can name the view. The result is ignored because a skipped SetUp has
    // created no key, yet TearDown still runs.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kMailClientKey, kOtherView, 0);
    ProviderFixture::TearDown();
  }

  std::string Own() const { return pair_ + "\\" + kOwnName; }
  std::string Other() const { return pair_ + "\\" + kOtherName; }

  struct Run {
    ProcessResult process;
    std::string journal;
    std::string store;
  };
  // A run of `program` on a fresh store, with the provider's journal.
  Run RunFrom(const std::string& program, const std::vector<std::string>& arguments,
              EnvironmentOverrides environment = {}) const {
    // Written anew for each run, so that changes one run makes to the store cannot affect the
    // next.
    WriteStore(TwoProfiles());
    ClearJournal();
    environment.emplace_back("SIMPROVIDER_STORE", StorePath());
    environment.emplace_back("SIMPROVIDER_JOURNAL", JournalPath());
    Run run{RunProcess(CommandLine(program, arguments), environment), {}, {}};
    // The two runs may fall on different seconds: the backups' stamps and the table's start
    // times are left out.
    static const std::regex kStartTime("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
    // A start time such as 2026-03-05T09:07:02Z becomes <time>.
    run.process.output = std::regex_replace(WithoutStamp(run.process.output), kStartTime, "<time>");
    run.journal = WithoutStamp(WithoutNumbers(ReadFile(JournalPath())));
    run.store = WithoutStamp(ReadFile(StorePath()));
    return run;
  }

  std::string otherBuild_;
  std::string pair_;
};

// Failing runs belong here too: no profile is called Nobody, and the errors and exit code have to
// match there as well.
const std::vector<std::vector<std::string>> kRuns = {
    {kFoundTag},
    {"-e", kFoundTag},
    {"-e", "-p", kProfileName, kFoundTag},
    {"-p", kProfileName, "-l", "-c"},
    {"-e", "-p", "Nobody", kFoundTag},
    {"-d", kFoundTag},
    {"-a", "-l"},
};

TEST_F(HandOverEndToEnd, TheOtherBuildRunsAsIfStartedItself) {
  for (const auto& arguments : kRuns) {
    SCOPED_TRACE(JoinCommandLine(arguments));
    // The direct run sets the expectation. It is checked on its own first, because two runs that
    // failed alike would also compare equal.
    const Run direct = RunFrom(Other(), arguments);
    ASSERT_TRUE(direct.process.started);
    // The other build bound the provider: the run reached the store.
    ASSERT_NE(direct.journal.find("MAPIInitialize"), std::string::npos) << direct.journal;
    const Run handedOver = RunFrom(Own(), arguments);
    ASSERT_TRUE(handedOver.process.started);
    EXPECT_EQ(handedOver.process.output, direct.process.output);
    EXPECT_EQ(handedOver.process.errors, direct.process.errors);
    EXPECT_EQ(handedOver.process.exitCode, direct.process.exitCode);
    EXPECT_EQ(handedOver.journal, direct.journal);
    EXPECT_EQ(handedOver.store, direct.store);
    // The exe that was started has to outlast the one it starts; a child still running after
    // RunProcess returns would be counted here.
    EXPECT_EQ(ToolProcesses(), 0);
  }
}

TEST_F(HandOverEndToEnd, TheArgumentsArriveIntact) {
  const Run run = RunFrom(Own(), {"-e", "-p", kProfileName, kFoundTag});
  // The line end is part of the search, so a name with anything added after it does not match.
  EXPECT_NE(run.process.output.find(std::string("Profile: ") + kProfileName + "\r\n"), std::string::npos)
      << run.process.output;
  EXPECT_EQ(run.process.exitCode, 1u);
}

// What this build prints when it binds the system directory's "mapi32.dll" (today's run).
const std::string kPlatformsAnswer =
    TextModeBytes(kBanner + "Error initializing MAPI. HRESULT = 0x80040605\n");

// The note goes in right after the word bitness and brings its own "; " separator.
std::string FailedStartLine(const std::string& note) {
  return "korvane: MAPI could not be initialised by the messaging provider; this is the " +
         std::string(sizeof(void*) == 8 ? "64-bit" : "32-bit") +
         " build, which must match the installed mail client's bitness" + note +
         " (MAPI_E_NOT_INITIALIZED 0x80040605)\r\n";
}

TEST_F(HandOverEndToEnd, WithoutTheOtherBuildTheRunGoesOnAndSaysSo) {
  // The provider stays registered in the other view, so the run still wants the other build and
  // only its exe is missing.
  ASSERT_TRUE(DeleteFileA(Other().c_str()));
  const Run run = RunFrom(Own(), {kFoundTag});
  EXPECT_EQ(run.process.output, kPlatformsAnswer);
  EXPECT_EQ(run.process.errors,
            FailedStartLine(std::string("; ") + kOtherBuild + " was not found beside this one"));
  EXPECT_EQ(run.process.exitCode, 0u);
  // An empty journal shows that this build never got as far as calling the simulated provider.
  EXPECT_EQ(run.journal, "");
}

TEST_F(HandOverEndToEnd, AFileThatIsNotTheOtherBuildIsNamedSoAndTheRunGoesOn) {
  // This build's own exe under the other build's name.
  ASSERT_TRUE(CopyFileA(ToolPath().c_str(), Other().c_str(), FALSE));
  const Run run = RunFrom(Own(), {kFoundTag});
  EXPECT_EQ(run.process.output, kPlatformsAnswer);
  EXPECT_EQ(run.process.errors, FailedStartLine("; " + kNotTheOtherBuild));
  EXPECT_EQ(run.process.exitCode, 0u);
  EXPECT_EQ(run.journal, "");
}

// In these runs the other exe is a stand-in of the other bitness that prints a line of its own:
// had the run been handed over, that line would show.
TEST_F(HandOverEndToEnd, NeverHandedOver) {
  ASSERT_TRUE(CopyFileA((otherBuild_ + "\\tests\\loader_probe.exe").c_str(), Other().c_str(), FALSE));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    EnvironmentOverrides environment;
    std::string output;  // its start; empty: checked below
  };
  const std::string version =
      std::string("Korvane ") + KORVANE_EXPECTED_VERSION + (sizeof(void*) == 8 ? " (64-bit)" : " (32-bit)");
  const Case cases[] = {
      {"-v names the bitness of the exe that was started", {"-v"}, {}, version},
      {"-v beside a run's arguments", {"-v", kFoundTag}, {}, version},
      {"no arguments: the synopsis", {}, {}, "Usage:  korvane "},
      {"arguments that describe no run: the synopsis", {"-x"}, {}, "Usage:  korvane "},
      // A handed-over run does not look at the provider's bitness: the one registered does not load,
      // and the system directory's alone is no mail client.
      {"a handed-over run",
       {kFoundTag},
       {{"KORVANE_HANDED_OVER", "1"}},
       "Korvane Tool\r\nNo mail client is installed: nothing was examined.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = RunFrom(Own(), c.arguments, c.environment);
    ASSERT_TRUE(run.process.started);
    EXPECT_EQ(run.process.output.compare(0, c.output.size(), c.output), 0) << run.process.output;
    EXPECT_EQ(run.process.output.find("generation"), std::string::npos) << run.process.output;
    EXPECT_EQ(run.process.errors.find("not found beside"), std::string::npos) << run.process.errors;
  }
}

}  // namespace
