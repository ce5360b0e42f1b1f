#include "app/diagnostic_report.h"

#include "common/hex_text.h"
#include "common/result_code_names.h"
#include "common/text_encoding.h"

namespace {

// A pointer has 8 bytes in the 64-bit build and 4 in the 32-bit one, so the choice is fixed when
// the program is compiled.
const char* const kMatchTheClient =
    sizeof(void*) == 8 ? "this is the 64-bit build, which must match the installed mail client's bitness"
                       : "this is the 32-bit build, which must match the installed mail client's bitness";

std::string Quoted(std::string_view name) {
  std::string quoted(1, '"');
  quoted.append(name).push_back('"');
  return quoted;
}

// "account "<name>" in profile "<profile>"", or an account without a name.
std::string AccountNamed(const AccountPlace& where) {
  return (where.account ? "account " + Quoted(*where.account) : std::string("an account without a name")) +
         " in profile " + Quoted(where.profile);
}

// The start of the line of a user's run that could not be started.
std::string UserRunLine(std::wstring_view user, unsigned long session) {
  return "the run of " + AnsiFromWide(user) + " (session " + std::to_string(session) +
         ") could not be started";
}

}  // namespace

// Only S_OK is left out: another success code is shown like a failure. A code without a name, say
// 0x80040123, ends the line with " (code 0x80040123)".
std::string DiagnosticLine(const std::string& what, HRESULT code) {
  std::string line = "korvane: " + what;
  if (code != S_OK) {
    const char* name = NameOfResultCode(code);
    line += " (" + std::string(name != nullptr ? name : "code") + " " +
            Hex32(static_cast<std::uint32_t>(code)) + ")";
  }
  line += '\n';
  return line;
}

void DiagnosticReport::Report(const RunEvent& event) {
  std::visit([this](const auto& e) { On(e); }, event);
}

void DiagnosticReport::Say(const std::string& what, HRESULT code) { err_.Print(DiagnosticLine(what, code)); }

void DiagnosticReport::On(const events::ClientRunning& e) {
  Say("the mail client is running (OUTLOOK.EXE, process " + std::to_string(e.processId) +
      "): nothing is changed");
}

void DiagnosticReport::On(const events::ClientRunningForced& e) {
  Say("the mail client is running (OUTLOOK.EXE, process " + std::to_string(e.processId) +
      "): changing the profile all the same (-f)");
}

void DiagnosticReport::On(const events::MapiFailed& e) {
  if (!e.otherBitness) {
    Say("the messaging provider could not be started", e.code);
    return;
  }
  const std::string note = otherBuildNote_.empty() ? std::string() : "; " + otherBuildNote_;
  if (e.noProvider) {
    Say(std::string("MAPI could not be initialised: no messaging provider was found; ") + kMatchTheClient +
            note,
        e.code);
  } else {
    // A provider of the other bitness does not load, and the system's own may answer instead.
    Say(std::string("MAPI could not be initialised by the messaging provider; ") + kMatchTheClient + note,
        e.code);
  }
}

void DiagnosticReport::On(const events::NoProfile& e) {
  if (e.defaultRows > 1) {
    Say("the default profile lookup found " + std::to_string(e.defaultRows) + " default profiles, not one");
  } else if (e.defaultRows == 1) {
    Say("the default profile has no name that can be read");
  } else if (e.recountFailure) {
    // The profiles were counted to tell an empty table from one without a default.
    Say("the profile table could not be read", *e.recountFailure);
  }
}

void DiagnosticReport::On(const events::NoProfileTableUnread& e) {
  Say("the profile table could not be read", e.code);
}

void DiagnosticReport::On(const events::DeleteWithoutBackup& e) {
  Say("the property is deleted without a backup of the profile", e.code);
}

void DiagnosticReport::On(const events::DeleteWithheld& e) {
  Say("the profile " + Quoted(e.profile) + " could not be backed up, so nothing is deleted", e.code);
}

void DiagnosticReport::On(const events::ProfileAdminUnavailable& e) {
  Say("the profile administration could not be opened for profile " + Quoted(e.profile), e.code);
}

void DiagnosticReport::On(const events::ProfileUnopened& e) {
  Say("the profile " + Quoted(e.profile) + " could not be opened", e.code);
}

void DiagnosticReport::On(const events::ServiceTableUnread& e) {
  Say("the service table of profile " + Quoted(e.profile) + " could not be read", e.code);
}

void DiagnosticReport::On(const events::OutOfMemory& e) { Say("out of memory: the run stopped", e.code); }

void DiagnosticReport::On(const events::NoBackupTableUnread& e) {
  Say("the profile table could not be read", e.code);
}

void DiagnosticReport::On(const events::Unopened& e) {
  Say("the Exchange Global Profile section of " + AccountNamed(e.where) + " could not be opened", e.code);
}

void DiagnosticReport::On(const events::UsageError& e) { Say(std::string(e.text)); }

void DiagnosticReport::On(const events::NoDefaultProfile& e) {
  Say("the default profile lookup found no default profile among " + std::to_string(e.profiles) +
      (e.profiles == 1 ? " profile" : " profiles"));
}

void DiagnosticReport::On(const events::NoMailClient& e) {
  if (e.moduleWithoutInitialize) {
    Say("no mail client with the messaging interface is installed (the registered one, " +
        AnsiFromWide(*e.moduleWithoutInitialize) + ", has no MAPIInitialize)");
  } else {
    Say("no mail client with the messaging interface is installed (no messaging provider is registered)");
  }
}

void DiagnosticReport::On(const events::InNoBackupOfNone& e) {
  Say("the property is missing from " + AccountNamed(e.where) + ", and the profile has no backup");
}

void DiagnosticReport::On(const events::HousekeepingAdminUnavailable& e) {
  Say("the profile administration could not be opened for the housekeeping", e.code);
}

void DiagnosticReport::On(const events::NoProfileNamed& e) {
  Say("no profile is named " + Quoted(e.profile));
}
void DiagnosticReport::On(const events::NoUserLoggedOn&) {
  Say("run as the system account, and no user is logged on");
}
void DiagnosticReport::On(const events::SessionsUnread& e) {
  Say("run as the system account, and the sessions could not be listed", e.code);
}
void DiagnosticReport::On(const events::UserTokenUnavailable& e) {
  Say(UserRunLine(e.user, e.session) + ": the user's token could not be taken", e.code);
}
void DiagnosticReport::On(const events::UserEnvironmentUnavailable& e) {
  Say(UserRunLine(e.user, e.session) + ": the user's environment could not be made", e.code);
}
void DiagnosticReport::On(const events::UserRunUnstarted& e) {
  Say(UserRunLine(e.user, e.session) + ": its process could not be created", e.code);
}
