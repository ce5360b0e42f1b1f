#include "app/system_account_run.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/image_machine.h"
#include "app/run_views.h"
#include "app/user_output_merge.h"
#include "app/user_session_platform.h"
#include "common/command_line_quoting.h"
#include "common/text_encoding.h"

namespace {

// The order of the statuses, worst first: a failure, a find (or a change a what-if would make),
// nothing found, no profile.
int Rank(int status) {
  switch (status) {
    case 2:
      return 0;
    case 1:
      return 1;
    case 0:
      return 2;
    case 3:
      return 3;
    default:
      return 0;  // no status of the tool's own (the run ended abnormally): a failure
  }
}

int Worst(const std::vector<int>& statuses) {
  int worst = 3;
  for (int status : statuses) {
    const int counted = Rank(status) == 0 ? 2 : status;
    if (Rank(counted) < Rank(worst)) worst = counted;
  }
  return worst;
}

// The run of this program's own file, where the file there is a build of this tool of this
// bitness: never a program found through PATH or the current folder.
std::wstring OwnProgram(UserSessionPlatform& platform) {
  const std::wstring self = platform.RunningProgramPath();
  if (self.find_last_of(L"\\/") == std::wstring::npos) return {};
  const std::optional<std::uint16_t> machine =
      ImageMachine([&](unsigned long offset, void* buffer, unsigned long size) {
        return platform.ReadFileBytes(self, offset, buffer, size);
      });
  return machine == kThisBuildMachine ? self : std::wstring();
}

HRESULT CodeOf(unsigned long error) { return HRESULT_FROM_WIN32(error); }

void ReportUnstarted(RunReport& report, const UserSession& user, const UserRun& run) {
  const HRESULT code = CodeOf(run.error);
  switch (*run.failedStep) {
    case UserRunStep::kToken:
      report.Report(events::UserTokenUnavailable{.user = user.user, .session = user.id, .code = code});
      break;
    case UserRunStep::kEnvironment:
      report.Report(events::UserEnvironmentUnavailable{.user = user.user, .session = user.id, .code = code});
      break;
    case UserRunStep::kStart:
      report.Report(events::UserRunUnstarted{.user = user.user, .session = user.id, .code = code});
      break;
  }
}

}  // namespace

std::optional<int> RunForLoggedOnUsers(const CommandLine& command, int argumentCount, char* argumentVector[],
                                       StreamPrinter& out, StreamPrinter& err) {
  if (command.kind != CommandKind::kRun) return std::nullopt;
  UserSessionPlatform& platform = CurrentUserSessionPlatform();
  if (!platform.RunsAsSystemAccount()) return std::nullopt;
  // This process binds no messaging provider: its own DLL search may be the system folder's alone.
  platform.ConfineLibrarySearch();

  const OutputForm mode = command.options.output;
  OutcomeTally tally;
  ProfileInProgress current;
  RunViews views(out, err, mode, {}, tally, current);
  RunReport& report = views.report;
  // The table's one mark and header; the text has no banner of its own.
  if (mode == OutputForm::kCsv) report.Report(events::Banner{});

  std::vector<int> statuses;
  const SessionList listed = platform.Sessions();
  std::vector<UserSession> users;
  for (const UserSession& session : listed.sessions) {
    if (session.state != SessionState::kOther && !session.user.empty()) users.push_back(session);
  }
  std::stable_sort(users.begin(), users.end(),
                   [](const UserSession& a, const UserSession& b) { return a.id < b.id; });
  if (listed.error != 0) {
    report.Report(events::SessionsUnread{.code = CodeOf(listed.error)});
  } else if (users.empty()) {
    report.Report(events::NoUserLoggedOn{});
  }

  const std::wstring program = users.empty() ? std::wstring() : OwnProgram(platform);
  // Each user's run splits its command line back into this run's arguments.
  std::vector<std::wstring> arguments = {program};
  for (int i = 1; i < argumentCount; ++i) arguments.push_back(WideFromAnsi(argumentVector[i]));
  const std::wstring commandLine = JoinCommandLine(arguments);

  bool anyPrinted = false;
  for (const UserSession& user : users) {
    const UserRun run = program.empty() ? UserRun{UserRunStep::kStart, ERROR_BAD_EXE_FORMAT, 0, {}, {}}
                                        : platform.RunAsSessionUser(user.id, program, commandLine);
    if (run.failedStep) {
      ReportUnstarted(report, user, run);
      continue;
    }
    const std::string name = AnsiFromWide(user.user);
    const std::string heading = "User: " + name + " (session " + std::to_string(user.id) + ")\n";
    switch (mode) {
      case OutputForm::kText:
        if (anyPrinted) out.Print("\n");
        out.Print(heading);
        out.Print(TextFromTextMode(run.output));
        break;
      case OutputForm::kCsv:
        out.WriteBytes(TableRowsOfUser(run.output, Utf8FromWide(user.user)));
        break;
      case OutputForm::kQuiet:
        out.Print(LinesLedBy(TextFromTextMode(run.output), name + ": "));
        break;
    }
    anyPrinted = true;
    if (!run.errors.empty()) {
      if (users.size() > 1) err.Print(heading);
      err.Print(TextFromTextMode(run.errors));
    }
    statuses.push_back(static_cast<int>(run.exitStatus));
  }

  if (!command.options.outcomeStatus) return 0;
  if (tally.Outcome().failed) statuses.push_back(2);
  if (tally.Outcome().noProfile) statuses.push_back(3);
  return Worst(statuses);
}
