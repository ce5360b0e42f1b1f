// The run as the system account over a scripted platform: which sessions' users run (active or
// disconnected, with a user, in session order), what each run is started with, how their output,
// CSV table, quiet lines, standard error and statuses are put together, the run's own outcomes
// (no user, a user's run that could not be started), and the runs that are never handed on.
#include "app/system_account_run.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/user_output_merge.h"
#include "app/user_session_platform.h"
#include "common/command_line_quoting.h"
#include "common/text_encoding.h"
#include "testing/command_line.h"
#include "tests/support/argument_vector.h"
#include "tests/support/captured_stream.h"
#include "tests/support/expected_text.h"
#include "tests/support/text_mode_bytes.h"

namespace {

#if defined(_WIN64)
constexpr uint16_t kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr uint16_t kOtherMachine = IMAGE_FILE_MACHINE_I386;
#else
constexpr uint16_t kOwnMachine = IMAGE_FILE_MACHINE_I386;
constexpr uint16_t kOtherMachine = IMAGE_FILE_MACHINE_AMD64;
#endif

const std::wstring kSelf = L"C:\\Program Files\\Korvane\\korvane.exe";
constexpr char kHeader[] =
    "\xEF\xBB\xBFProfile,Account,Tag,Outcome,Value,Code,Backup,Computer,User,Time,Version\r\n";

std::string Image(uint16_t machine) {
  std::string bytes(0x80 + 24, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  const uint32_t header = 0x80;
  std::memcpy(&bytes[0x3C], &header, sizeof header);
  std::memcpy(&bytes[header], "PE\0\0", 4);
  std::memcpy(&bytes[header + 4], &machine, sizeof machine);
  return bytes;
}

// What a user's run wrote, as its pipes carry it (text mode: CR LF).
UserRun Wrote(std::string output, std::string errors = "", unsigned long status = 0) {
  return UserRun{std::nullopt, 0, status, std::move(output), std::move(errors)};
}
UserRun Refused(UserRunStep step, unsigned long error) { return UserRun{step, error, 0, {}, {}}; }

class ScriptedSessions final : public UserSessionPlatform {
 public:
  bool system = true;
  SessionList listed;
  std::wstring self = kSelf;
  std::map<std::wstring, std::string> files = {{kSelf, Image(kOwnMachine)}};
  std::map<unsigned long, UserRun> runs;  // by session; a session without one wrote nothing

  int sessionsAsked = 0;
  int confined = 0;
  struct Started {
    unsigned long session;
    std::wstring program;
    std::wstring commandLine;
  };
  std::vector<Started> started;

  bool RunsAsSystemAccount() override { return system; }
  void ConfineLibrarySearch() override { ++confined; }
  SessionList Sessions() override {
    ++sessionsAsked;
    return listed;
  }
  std::wstring RunningProgramPath() override { return self; }
  bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                     unsigned long size) override {
    auto it = files.find(path);
    if (it == files.end() || offset + size > it->second.size()) return false;
    std::memcpy(buffer, it->second.data() + offset, size);
    return true;
  }
  UserRun RunAsSessionUser(unsigned long session, const std::wstring& program,
                           const std::wstring& commandLine) override {
    started.push_back({session, program, commandLine});
    return runs.count(session) ? runs[session] : Wrote("");
  }
};

class ScopedSessions {
 public:
  explicit ScopedSessions(UserSessionPlatform* platform) : previous_(InstallUserSessionPlatform(platform)) {}
  ScopedSessions(const ScopedSessions&) = delete;
  ScopedSessions& operator=(const ScopedSessions&) = delete;
  ~ScopedSessions() { InstallUserSessionPlatform(previous_); }

 private:
  UserSessionPlatform* previous_;
};

struct Merged {
  std::optional<int> status;
  std::string output;
  std::string errors;
  bool binary = false;
};

// The run of the arguments given, merged as the arguments ask.
Merged MergedRun(ScriptedSessions& platform, const std::vector<std::string>& given) {
  ScopedSessions installed(&platform);
  ArgumentVector arguments(given);
  const auto command = ParseArguments(arguments.Count(), arguments.Vector());
  CapturedPrinter out, err;
  Merged merged;
  merged.status =
      RunForLoggedOnUsers(command, arguments.Count(), arguments.Vector(), out.printer, err.printer);
  merged.output = out.stream.bytes;
  merged.errors = err.stream.bytes;
  merged.binary = out.stream.binary;
  return merged;
}

UserSession Active(unsigned long id, const wchar_t* user) { return {id, SessionState::kActive, user}; }

constexpr char kFoundTag[] = "6620001E";
const std::string kAnnsRun = TextModeBytes(kBanner + "Profile: Work\n");
const std::string kBobsRun = TextModeBytes(kBanner + "No profile found\n");

TEST(SystemAccountRun, AnyOtherAccountRunsAsToday) {
  ScriptedSessions platform;
  platform.system = false;
  platform.listed.sessions = {Active(1, L"DESK\\ann")};
  const Merged merged = MergedRun(platform, {"-e", kFoundTag});
  EXPECT_EQ(merged.status, std::nullopt);
  EXPECT_EQ(merged.output, "");
  EXPECT_EQ(platform.sessionsAsked, 0);
  EXPECT_EQ(platform.confined, 0);
  EXPECT_TRUE(platform.started.empty());
}

TEST(SystemAccountRun, VersionHelpAndRefusedArgumentsAreNeverHandedOn) {
  for (const std::vector<std::string>& given :
       std::vector<std::vector<std::string>>{{"-v"}, {"-v", kFoundTag}, {"-?"}, {"-x", kFoundTag}, {}}) {
    SCOPED_TRACE(JoinCommandLine(given));
    ScriptedSessions platform;
    platform.listed.sessions = {Active(1, L"DESK\\ann")};
    const Merged merged = MergedRun(platform, given);
    EXPECT_EQ(merged.status, std::nullopt);
    EXPECT_EQ(platform.sessionsAsked, 0);
    EXPECT_EQ(platform.confined, 0);
    EXPECT_TRUE(platform.started.empty());
  }
}

// Which sessions' users run, and in which order; the text put together.
struct SessionsCase {
  const char* name;
  std::vector<UserSession> sessions;
  std::vector<unsigned long> started;
  std::string output;
};

TEST(SystemAccountRun, RunsForEachSessionWithALoggedOnUser) {
  const std::string ann = "User: DESK\\ann (session 1)\n" + kBanner + "Profile: Work\n";
  const std::string bob = "User: DESK\\bob (session 3)\n" + kBanner + "No profile found\n";
  const SessionsCase cases[] = {
      {"one", {Active(1, L"DESK\\ann")}, {1}, ann},
      {"several, a blank line between",
       {Active(1, L"DESK\\ann"), Active(3, L"DESK\\bob")},
       {1, 3},
       ann + "\n" + bob},
      {"in session order", {Active(3, L"DESK\\bob"), Active(1, L"DESK\\ann")}, {1, 3}, ann + "\n" + bob},
      {"a disconnected one", {{1, SessionState::kDisconnected, L"DESK\\ann"}}, {1}, ann},
      {"a session without a user (the services', a logon screen's)",
       {Active(0, L""), {2, SessionState::kOther, L""}, Active(1, L"DESK\\ann")},
       {1},
       ann},
      {"a session neither active nor disconnected, though it names a user",
       {{2, SessionState::kOther, L"DESK\\eve"}, Active(3, L"DESK\\bob")},
       {3},
       bob},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSessions platform;
    platform.listed.sessions = c.sessions;
    platform.runs = {{1, Wrote(kAnnsRun, "", 0)}, {3, Wrote(kBobsRun, "", 0)}, {2, Wrote("eve\r\n")}};
    const Merged merged = MergedRun(platform, {kFoundTag});
    std::vector<unsigned long> started;
    for (const auto& s : platform.started) started.push_back(s.session);
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(merged.output, c.output);
    EXPECT_EQ(merged.errors, "");
    EXPECT_EQ(merged.status, 0);
    EXPECT_EQ(platform.confined, 1);
  }
}

TEST(SystemAccountRun, EachUsersRunIsThisProgramWithTheSameArguments) {
  const std::vector<std::string> given = {"-p", "two words, say \"hi\" C:\\dir\\", "-e", "-c", kFoundTag};
  ScriptedSessions platform;
  platform.listed.sessions = {Active(1, L"DESK\\ann"), Active(2, L"DESK\\bob")};
  MergedRun(platform, given);
  ASSERT_EQ(platform.started.size(), 2u);
  std::vector<std::wstring> expected = {kSelf};
  for (const std::string& argument : given) expected.push_back(WideFromAnsi(argument));
  for (const auto& started : platform.started) {
    EXPECT_EQ(started.program, kSelf);
    EXPECT_EQ(SplitCommandLine(started.commandLine.c_str()), expected);
  }
}

TEST(SystemAccountRun, NoUserLoggedOn) {
  ScriptedSessions platform;
  platform.listed.sessions = {Active(0, L""), {1, SessionState::kOther, L""}};
  const Merged text = MergedRun(platform, {"-e", kFoundTag});
  EXPECT_EQ(text.output, "No user is logged on: nothing was examined.\n");
  EXPECT_EQ(text.errors, "korvane: run as the system account, and no user is logged on\n");
  EXPECT_EQ(text.status, 3);
  EXPECT_TRUE(platform.started.empty());

  platform.listed.sessions.clear();
  const Merged csv = MergedRun(platform, {"-e", "-c", kFoundTag});
  ASSERT_EQ(csv.output.compare(0, std::strlen(kHeader), kHeader), 0) << csv.output;
  EXPECT_EQ(csv.output.substr(std::strlen(kHeader), 14), ",,,no-user,,,,") << csv.output;
  EXPECT_TRUE(csv.binary);
  EXPECT_EQ(csv.status, 3);
  EXPECT_EQ(MergedRun(platform, {kFoundTag}).status, 0);
}

TEST(SystemAccountRun, SessionsThatCannotBeListedAreAFailure) {
  ScriptedSessions platform;
  platform.listed.error = ERROR_ACCESS_DENIED;
  const Merged merged = MergedRun(platform, {"-e", kFoundTag});
  EXPECT_EQ(merged.output, "No user is logged on: nothing was examined.\n");
  EXPECT_EQ(merged.errors,
            "korvane: run as the system account, and the sessions could not be listed (MAPI_E_NO_ACCESS "
            "0x80070005)\n");
  EXPECT_EQ(merged.status, 2);
}

// A user's run that cannot be started: said with the user and the code, a row of its own, a
// failure; the other users' runs still happen.
struct RefusedCase {
  const char* name;
  UserRun run;
  std::string line;  // standard error's line of the refused run
  std::string code;  // the row's Code column
};

TEST(SystemAccountRun, AUsersRunThatCannotBeStarted) {
  const RefusedCase cases[] = {
      {"a token refused", Refused(UserRunStep::kToken, ERROR_NO_TOKEN),
       "korvane: the run of DESK\\bob (session 2) could not be started: the user's token could not be taken "
       "(code 0x800703F0)\n",
       "0x800703F0"},
      {"an environment refused", Refused(UserRunStep::kEnvironment, ERROR_ACCESS_DENIED),
       "korvane: the run of DESK\\bob (session 2) could not be started: the user's environment could not be "
       "made (MAPI_E_NO_ACCESS 0x80070005)\n",
       "0x80070005"},
      {"a start refused", Refused(UserRunStep::kStart, ERROR_PRIVILEGE_NOT_HELD),
       "korvane: the run of DESK\\bob (session 2) could not be started: its process could not be created "
       "(code 0x80070522)\n",
       "0x80070522"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSessions platform;
    platform.listed.sessions = {Active(1, L"DESK\\ann"), Active(2, L"DESK\\bob"), Active(3, L"DESK\\cy")};
    platform.runs = {{1, Wrote(kAnnsRun, "", 1)}, {2, c.run}, {3, Wrote(kBobsRun, "", 3)}};
    const Merged text = MergedRun(platform, {"-e", kFoundTag});
    EXPECT_EQ(platform.started.size(), 3u);
    EXPECT_EQ(text.output, "User: DESK\\ann (session 1)\n" + kBanner +
                               "Profile: Work\n\nUser: DESK\\cy (session 3)\n" + kBanner +
                               "No profile found\n");
    EXPECT_EQ(text.errors, c.line);
    EXPECT_EQ(text.status, 2);

    const Merged csv = MergedRun(platform, {"-e", "-c", kFoundTag});
    const std::string row = ",,,user-unstarted,,," + c.code + ",";
    const size_t at = csv.output.find(",,,user-unstarted,");
    ASSERT_NE(at, std::string::npos) << csv.output;
    const std::string line = csv.output.substr(at, csv.output.find("\r\n", at) - at);
    EXPECT_EQ(line.substr(0, 19 + c.code.size() + 1), ",,,user-unstarted,," + c.code + ",") << line;
    EXPECT_NE(line.find(",DESK\\bob,"), std::string::npos) << line;
  }
}

TEST(SystemAccountRun, AFileThatIsNoBuildOfThisToolIsNeverStarted) {
  const std::vector<std::function<void(ScriptedSessions&)>> scripts = {
      [](ScriptedSessions& p) { p.files[kSelf] = Image(kOtherMachine); },
      [](ScriptedSessions& p) { p.files[kSelf] = "not an image"; },
      [](ScriptedSessions& p) { p.files.clear(); },
      [](ScriptedSessions& p) { p.self = L"korvane.exe"; },  // no full path
  };
  for (const auto& script : scripts) {
    ScriptedSessions platform;
    platform.listed.sessions = {Active(1, L"DESK\\ann")};
    script(platform);
    const Merged merged = MergedRun(platform, {"-e", kFoundTag});
    EXPECT_TRUE(platform.started.empty());
    EXPECT_EQ(merged.output, "");
    EXPECT_EQ(merged.errors,
              "korvane: the run of DESK\\ann (session 1) could not be started: its process could not be "
              "created (ERROR_BAD_EXE_FORMAT 0x800700C1)\n");
    EXPECT_EQ(merged.status, 2);
  }
}

// -e: the worst status over the users' runs, 2 over 1 over 0 over 3; without -e, 0.
TEST(SystemAccountRun, TheStatusIsTheWorstOfTheUsers) {
  struct Case {
    std::vector<unsigned long> statuses;
    int status;
  };
  const Case cases[] = {
      {{0}, 0},       {{1}, 1},
      {{2}, 2},       {{3}, 3},
      {{3, 3}, 3},    {{3, 0}, 0},
      {{0, 3}, 0},    {{0, 1}, 1},
      {{1, 0, 3}, 1}, {{3, 1}, 1},
      {{1, 2}, 2},    {{2, 3, 1}, 2},
      {{0, 2, 0}, 2}, {{0xC0000005, 0}, 2},  // a run that ended abnormally is a failure
  };
  for (const auto& c : cases) {
    ScriptedSessions platform;
    for (unsigned long i = 0; i < c.statuses.size(); ++i) {
      platform.listed.sessions.push_back(Active(i + 1, L"DESK\\ann"));
      platform.runs[i + 1] = Wrote("", "", c.statuses[i]);
    }
    SCOPED_TRACE(::testing::PrintToString(c.statuses));
    EXPECT_EQ(MergedRun(platform, {"-e", kFoundTag}).status, c.status);
    EXPECT_EQ(MergedRun(platform, {kFoundTag}).status, 0);
  }
}

TEST(SystemAccountRun, StandardErrorIsLedByTheUserOnlyWhereSeveralRan) {
  ScriptedSessions platform;
  platform.listed.sessions = {Active(1, L"DESK\\ann")};
  platform.runs = {{1, Wrote(kAnnsRun, "korvane: one\r\nkorvane: two\r\n")},
                   {2, Wrote(kBobsRun, "korvane: b\r\n")}};
  EXPECT_EQ(MergedRun(platform, {kFoundTag}).errors, "korvane: one\nkorvane: two\n");
  platform.listed.sessions.push_back(Active(2, L"DESK\\bob"));
  platform.listed.sessions.push_back(Active(3, L"DESK\\cy"));  // writes nothing on standard error
  EXPECT_EQ(
      MergedRun(platform, {kFoundTag}).errors,
      "User: DESK\\ann (session 1)\nkorvane: one\nkorvane: two\nUser: DESK\\bob (session 2)\nkorvane: b\n");
}

TEST(SystemAccountRun, CsvTablesBecomeOneWithEachUsersName) {
  const std::string annsTable =
      std::string(kHeader) +
      "Work,Mailbox - Ann,0x6620001E,located,\"two\r\nlines, \"\"q\"\"\",,,PC-01,PC-01\\ann,"
      "2026-03-05T09:07:02Z,1.0.0 (32-bit)\r\n"
      "Work,Mailbox - B,0x6620001E,not-found,,,,PC-01,PC-01\\ann,2026-03-05T09:07:02Z,"
      "1.0.0 (32-bit)\r\n";
  const std::string bobsTable =
      std::string(kHeader) + ",,,no-profile,,,,PC-01,PC-01\\bob,2026-03-05T09:07:03Z,1.0.0 (32-bit)\r\n";
  ScriptedSessions platform;
  platform.listed.sessions = {Active(1, L"DESK\\ann"), Active(2, L"DESK\\b, \"o\"")};
  platform.runs = {{1, Wrote(annsTable)}, {2, Wrote(bobsTable, "korvane: no profile\r\n")}};
  const Merged merged = MergedRun(platform, {"-c", kFoundTag});
  EXPECT_TRUE(merged.binary);
  EXPECT_EQ(
      merged.output,
      std::string(kHeader) +
          "Work,Mailbox - Ann,0x6620001E,located,\"two\r\nlines, \"\"q\"\"\",,,PC-01,DESK\\ann,"
          "2026-03-05T09:07:02Z,1.0.0 (32-bit)\r\n"
          "Work,Mailbox - B,0x6620001E,not-found,,,,PC-01,DESK\\ann,2026-03-05T09:07:02Z,1.0.0 (32-bit)\r\n"
          ",,,no-profile,,,,PC-01,\"DESK\\b, \"\"o\"\"\",2026-03-05T09:07:03Z,1.0.0 (32-bit)\r\n");
  EXPECT_EQ(merged.errors, "User: DESK\\b, \"o\" (session 2)\nkorvane: no profile\n");
}

TEST(SystemAccountRun, QuietLinesAreLedByTheUser) {
  ScriptedSessions platform;
  platform.listed.sessions = {Active(1, L"DESK\\ann"), Active(2, L"DESK\\bob"), Active(3, L"DESK\\cy")};
  platform.runs = {{1, Wrote("Work: found\r\nHome: found\r\n")}, {2, Wrote("")}, {3, Wrote("Desk: none")}};
  const Merged merged = MergedRun(platform, {"-q", kFoundTag});
  EXPECT_EQ(merged.output, "DESK\\ann: Work: found\nDESK\\ann: Home: found\nDESK\\cy: Desk: none");
}

// -q: the users' lines led by each user's name, and the run's own outcomes each as its word alone.
TEST(SystemAccountRun, QuietRunsGiveLinesOfTheUsersAndOfTheRun) {
  ScriptedSessions platform;
  platform.listed.sessions = {Active(1, L"DESK\\ann"), Active(2, L"DESK\\bob")};
  platform.runs = {{1, Wrote("Work: 1 located\r\n", "", 1)},
                   {2, Refused(UserRunStep::kStart, ERROR_PRIVILEGE_NOT_HELD)}};
  const Merged merged = MergedRun(platform, {"-e", "-q", kFoundTag});
  EXPECT_EQ(merged.output, "DESK\\ann: Work: 1 located\nuser-unstarted\n");
  EXPECT_EQ(
      merged.errors,
      "korvane: the run of DESK\\bob (session 2) could not be started: its process could not be created "
      "(code 0x80070522)\n");
  EXPECT_FALSE(merged.binary);
  EXPECT_EQ(merged.status, 2);

  platform.listed.sessions.clear();
  const Merged none = MergedRun(platform, {"-e", "-q", kFoundTag});
  EXPECT_EQ(none.output, "no-user\n");
  EXPECT_EQ(none.errors, "korvane: run as the system account, and no user is logged on\n");
  EXPECT_EQ(none.status, 3);
}

// The merge's pieces on their own.
TEST(UserOutputMerge, TextModeLineEndsGoBack) {
  EXPECT_EQ(TextFromTextMode("a\r\nb\r\r\nc\rd\n"), "a\nb\r\nc\rd\n");
  EXPECT_EQ(TextFromTextMode(""), "");
}

TEST(UserOutputMerge, ATableWithoutItsMarkIsLeftAsItIs) {
  EXPECT_EQ(TableRowsOfUser(TextModeBytes(kBanner), "DESK\\ann"), TextModeBytes(kBanner));
  // A header without a User column: the rows as they are.
  EXPECT_EQ(TableRowsOfUser("\xEF\xBB\xBF"
                            "A,B\r\n1,2\r\n",
                            "DESK\\ann"),
            "1,2\r\n");
  // A last row without its end keeps having none.
  EXPECT_EQ(TableRowsOfUser("\xEF\xBB\xBF"
                            "A,User\r\n1,x",
                            "D\\u"),
            "1,D\\u");
}

}  // namespace
