// build/x86/tests/system_run_probe.exe: the run as the system account, end to end, with only what
// Wine cannot give scripted: this process passes for the system account, the machine lists two
// sessions (1 and 2) whose user is this process's own, and "this program" is the tool beside the
// tests folder (build/x86/korvane.exe). The sessions are still listed through the real platform
// (and set aside), and each user's run is the real one: its token, its environment, its process
// and its pipes. The arguments are the tool's; it prints and exits as the tool would.
// With "--load NAME" alone it loads the DLL NAME the plain way instead (LoadLibraryW): the
// test's proof that a DLL planted beside it would have been seen.
#include <windows.h>

#include <cstring>
#include <string>

#include "app/parse_arguments.h"
#include "app/run_identity.h"
#include "app/system_account_run.h"
#include "app/user_session_platform.h"
#include "common/stream_printer.h"
#include "common/text_encoding.h"

namespace {

class ScriptedSystemAccount final : public UserSessionPlatform {
 public:
  explicit ScriptedSystemAccount(UserSessionPlatform& real) : real_(real) {}

  bool RunsAsSystemAccount() override { return true; }
  void ConfineLibrarySearch() override { real_.ConfineLibrarySearch(); }
  SessionList Sessions() override {
    real_.Sessions();
    const std::wstring user = WideFromAnsi(ReadRunIdentity().user);
    return {{{1, SessionState::kActive, user}, {2, SessionState::kDisconnected, user}}, 0};
  }
  std::wstring RunningProgramPath() override {
    const std::wstring self = real_.RunningProgramPath();
    const size_t tests = self.find_last_of(L"\\/");
    const size_t build = tests == std::wstring::npos ? tests : self.find_last_of(L"\\/", tests - 1);
    return build == std::wstring::npos ? std::wstring() : self.substr(0, build + 1) + L"korvane.exe";
  }
  bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                     unsigned long size) override {
    return real_.ReadFileBytes(path, offset, buffer, size);
  }
  UserRun RunAsSessionUser(unsigned long session, const std::wstring& program,
                           const std::wstring& commandLine) override {
    return real_.RunAsSessionUser(session, program, commandLine);
  }

 private:
  UserSessionPlatform& real_;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
    return LoadLibraryW(WideFromAnsi(argv[2]).c_str()) != nullptr ? 0 : 1;
  }
  ScriptedSystemAccount scripted(CurrentUserSessionPlatform());
  InstallUserSessionPlatform(&scripted);
  StreamPrinter out(StandardOutput());
  StreamPrinter err(StandardError());
  const CommandLine command = ParseArguments(argc, argv);
  const std::optional<int> status = RunForLoggedOnUsers(command, argc, argv, out, err);
  return status ? *status : 125;
}
