// Which computer, user, time and build a run is: what every CSV row carries, so that the tables
// of many workstations stack into one and each row still says where it came from. The platform
// seam that asks the system.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/function_ref.h"

// Each field UTF-8; a name the system does not give is empty.
struct RunIdentity {
  std::string computer;  // the NetBIOS name, as %COMPUTERNAME% gives it
  std::string user;      // DOMAIN\user of the token's user, or where that is not given the user name alone
  std::string time;      // the run's start in UTC, YYYY-MM-DDTHH:MM:SSZ
  std::string version;   // as -v prints it after "Korvane ", e.g. "1.0.0 (32-bit)"
};

// The identity as of now: read once where the run starts, so that the time is the run's start.
RunIdentity ReadRunIdentity();

// DOMAIN\user of the account `sid` names, as the account database gives it (the name alone for
// an account without a domain); empty where the lookup fails.
std::wstring AccountNameOf(PSID sid);

// The name that the identity gives the user: the account's, else (where the account lookup gives
// none) the plain user name.
std::wstring RunUserName(FunctionRef<std::wstring()> accountName, FunctionRef<std::wstring()> plainName);

// A time given as a FILETIME's count (100 ns units since 1601-01-01, UTC) as YYYY-MM-DDTHH:MM:SSZ,
// the fraction of a second dropped; empty for a count the platform cannot convert.
std::string UtcTimeText(std::uint64_t fileTime);
