// Finding the mail client: over a scripted platform, the session it runs in and what happens
// where a session cannot be read; under Wine, a stand-in program running under the client's image
// name, in any case, is found by its process id; under any other name, or once it has ended,
// nothing is.
#include "app/mail_client_process.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/mail_client_platform.h"
#include "tests/support/stand_in_process.h"

namespace {

constexpr DWORD kOwnSession = 2;
constexpr DWORD kOtherSession = 3;

class ScriptedPlatform final : public MailClientPlatform {
 public:
  std::optional<std::vector<RunningProcess>> processes = std::vector<RunningProcess>{};
  std::optional<DWORD> ownSession = kOwnSession;
  std::map<DWORD, DWORD> sessions;  // by process id; a process missing: its session cannot be read

  std::optional<std::vector<RunningProcess>> RunningProcesses() override { return processes; }
  std::optional<DWORD> OwnSession() override { return ownSession; }
  std::optional<DWORD> SessionOf(DWORD processId) override {
    auto it = sessions.find(processId);
    if (it == sessions.end()) return std::nullopt;
    return it->second;
  }

  // A process of `image` in `session` (none: its session cannot be read).
  void Run(DWORD id, const std::wstring& image, std::optional<DWORD> session) {
    processes->push_back({id, image});
    if (session) sessions[id] = *session;
  }
};

class ScopedMailClientPlatform {
 public:
  explicit ScopedMailClientPlatform(MailClientPlatform* platform)
      : previous_(InstallMailClientPlatform(platform)) {}
  ScopedMailClientPlatform(const ScopedMailClientPlatform&) = delete;
  ScopedMailClientPlatform& operator=(const ScopedMailClientPlatform&) = delete;
  ~ScopedMailClientPlatform() { InstallMailClientPlatform(previous_); }

 private:
  MailClientPlatform* previous_;
};

struct SessionCase {
  const char* name;
  std::function<void(ScriptedPlatform&)> script;
  std::optional<DWORD> found;
};

TEST(MailClientSession, OnlyAClientInThisProcesssOwnSessionIsFound) {
  const SessionCase cases[] = {
      {"a client in this session", [](ScriptedPlatform& p) { p.Run(40, L"OUTLOOK.EXE", kOwnSession); }, 40},
      {"a client in another session only (Remote Desktop, another user's)",
       [](ScriptedPlatform& p) { p.Run(40, L"OUTLOOK.EXE", kOtherSession); }, std::nullopt},
      {"a client in another session and one in this one: this one's",
       [](ScriptedPlatform& p) {
         p.Run(40, L"OUTLOOK.EXE", kOtherSession);
         p.Run(41, L"outlook.exe", kOwnSession);
       },
       41},
      {"another program in this session", [](ScriptedPlatform& p) { p.Run(40, L"WINWORD.EXE", kOwnSession); },
       std::nullopt},
      {"a client whose session cannot be read is another user's",
       [](ScriptedPlatform& p) { p.Run(40, L"OUTLOOK.EXE", std::nullopt); }, std::nullopt},
      {"this process's session unreadable: a client in any session counts",
       [](ScriptedPlatform& p) {
         p.ownSession = std::nullopt;
         p.Run(40, L"OUTLOOK.EXE", kOtherSession);
       },
       40},
      {"this process's session unreadable and no client: none",
       [](ScriptedPlatform& p) {
         p.ownSession = std::nullopt;
         p.Run(40, L"WINWORD.EXE", kOwnSession);
       },
       std::nullopt},
      {"the processes cannot be listed", [](ScriptedPlatform& p) { p.processes = std::nullopt; },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    c.script(platform);
    ScopedMailClientPlatform installed(&platform);
    EXPECT_EQ(FindMailClientProcess(), c.found);
  }
}

TEST(MailClientProcess, NoneWhileNoClientRuns) { EXPECT_EQ(FindMailClientProcess(), std::nullopt); }

struct ImageCase {
  const char* name;
  std::string image;
  bool found;
};

class MailClientImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(MailClientImage, FoundByItsProcessIdOnlyUnderTheClientsName) {
  const ImageCase& c = GetParam();
  StandInProcess program(c.image);
  ASSERT_TRUE(program.Running()) << c.image;
  const std::optional<DWORD> found = FindMailClientProcess();
  if (c.found) {
    EXPECT_EQ(found, std::optional<DWORD>(program.Id())) << c.image;
  } else {
    EXPECT_EQ(found, std::nullopt) << c.image;
  }
  program.Stop();
  EXPECT_EQ(FindMailClientProcess(), std::nullopt) << "found after it ended: " << c.image;
}

INSTANTIATE_TEST_SUITE_P(Cases, MailClientImage,
                         ::testing::Values(ImageCase{"UpperCase", "OUTLOOK.EXE", true},
                                           ImageCase{"LowerCase", "outlook.exe", true},
                                           ImageCase{"MixedCase", "Outlook.Exe", true},
                                           // Only the whole name: no prefix, suffix or other program.
                                           ImageCase{"LongerName", "OUTLOOK2.EXE", false},
                                           ImageCase{"NameWithinAnother", "NOTOUTLOOK.EXE", false},
                                           ImageCase{"OtherProgram", "idle.exe", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Among other programs the client is still found, and its own id is given.
TEST(MailClientProcess, FoundAmongOtherPrograms) {
  StandInProcess before("before.exe");
  StandInProcess client("OUTLOOK.EXE");
  StandInProcess after("after.exe");
  ASSERT_TRUE(before.Running() && client.Running() && after.Running());
  EXPECT_EQ(FindMailClientProcess(), std::optional<DWORD>(client.Id()));
}

}  // namespace
