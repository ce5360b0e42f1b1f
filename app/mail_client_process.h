// The platform seam that finds the mail client running: a delete or a restore made while it runs
// may be written back by the client when it closes.
#pragma once

#include <windows.h>

#include <optional>

// The process id of a process whose image name is OUTLOOK.EXE (in any case) in this process's
// own session; none when there is none, or when the processes cannot be listed.
std::optional<DWORD> FindMailClientProcess();
