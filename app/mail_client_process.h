// Finds the mail client running: a delete or a restore made while it runs may be written back by
// the client when it closes.
#pragma once

#include <windows.h>

#include <optional>

// The process id of a process whose image name is OUTLOOK.EXE (in any case) in this process's
// own session; none when there is none, or when the processes cannot be listed. A client in
// another session (another user's, or this user's Remote Desktop session) is not this run's: its
// profiles are not the ones this run changes. A client whose session cannot be read is another
// user's (a user can read the sessions of their own processes). Where this process's own session
// cannot be read, every client counts: the run is refused unless forced, rather than risk a
// change that the client writes back.
std::optional<DWORD> FindMailClientProcess();
