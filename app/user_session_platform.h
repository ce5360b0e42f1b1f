// The Windows calls of the run as the system account, behind one interface so that tests can
// script them: whether this process runs as the local system account, the machine's sessions and
// their users, this program's file, and the run of this program as a session's user.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class SessionState { kActive, kDisconnected, kOther };

struct UserSession {
  unsigned long id = 0;
  SessionState state = SessionState::kOther;
  std::wstring user;  // DOMAIN\user of the session's logged-on user; empty: none
};

struct SessionList {
  std::vector<UserSession> sessions;
  unsigned long error = 0;  // where the sessions could not be listed, the system's error code
};

// The step at which a user's run could not be started.
enum class UserRunStep { kToken, kEnvironment, kStart };

struct UserRun {
  std::optional<UserRunStep> failedStep;  // none: the run started and ended
  unsigned long error = 0;                // the failed step's system error code
  unsigned long exitStatus = 0;
  std::string output;  // standard output's bytes as the run wrote them
  std::string errors;  // standard error's
};

class UserSessionPlatform {
 public:
  virtual ~UserSessionPlatform() = default;

  // Whether this process's token's user is the local system account (S-1-5-18).
  virtual bool RunsAsSystemAccount() = 0;
  // Confines this process's DLL search to the system folder (SetDefaultDllDirectories): only for
  // a run that binds no messaging provider, whose companions rely on the default search.
  virtual void ConfineLibrarySearch() = 0;
  // The machine's sessions, each with its logged-on user.
  virtual SessionList Sessions() = 0;
  // The full path of this program's file (GetModuleFileNameW); empty when it cannot be read.
  virtual std::wstring RunningProgramPath() = 0;
  // `size` bytes of the file from `offset`; false when the file cannot be opened or read that far.
  virtual bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                             unsigned long size) = 0;
  // Starts `program` (a full path) with `commandLine` in the session as its user (the user's token
  // and environment), standard output and error through pipes, standard input empty; waits for it
  // to end and returns what it wrote and its exit status (1 when its end cannot be read).
  virtual UserRun RunAsSessionUser(unsigned long session, const std::wstring& program,
                                   const std::wstring& commandLine) = 0;
};

// The platform that the run as the system account uses now: the real one unless a test
// installed another.
UserSessionPlatform& CurrentUserSessionPlatform();

// Makes the run use `platform` (null: the real one again); returns the one used before.
UserSessionPlatform* InstallUserSessionPlatform(UserSessionPlatform* platform);
