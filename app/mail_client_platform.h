// The Windows calls of the mail client check, behind one interface so that tests can script
// them: the running processes, and the sessions that they and this process run in.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct RunningProcess {
  DWORD id;
  std::wstring image;  // the image's file name, e.g. "OUTLOOK.EXE"
};

class MailClientPlatform {
 public:
  virtual ~MailClientPlatform() = default;

  // Every process of the machine, of every session; none when they cannot be listed.
  virtual std::optional<std::vector<RunningProcess>> RunningProcesses() = 0;
  // The session of this process; none when it cannot be read.
  virtual std::optional<DWORD> OwnSession() = 0;
  // The session of the process `processId`; none when it cannot be read.
  virtual std::optional<DWORD> SessionOf(DWORD processId) = 0;
};

// The platform that the mail client check uses now: the real one unless a test installed another.
MailClientPlatform& CurrentMailClientPlatform();

// Makes the check use `platform` (null: the real one again); returns the one used before.
MailClientPlatform* InstallMailClientPlatform(MailClientPlatform* platform);
