#include "app/diagnostic_report.h"

#include <cstdio>

#include "common/result_code_names.h"
#include "common/standard_stream.h"

namespace {

const char* const kMatchTheClient =
    sizeof(void*) == 8 ? "this is the 64-bit build, which must match the installed mail client's bitness"
                       : "this is the 32-bit build, which must match the installed mail client's bitness";

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

void Say(const std::string& what, HRESULT code = S_OK) {
  try {
    WriteText(StandardError(), DiagnosticLine(what, code));
  } catch (...) {
    // Out of memory: the line is left out.
  }
}

std::string Counted(const char* format, unsigned long count) {
  char text[128];
  std::snprintf(text, sizeof text, format, count);
  return text;
}

}  // namespace

std::string DiagnosticLine(const std::string& what, HRESULT code) {
  std::string line = "korvane: " + what;
  if (code != S_OK) {
    const char* name = NameOfResultCode(code);
    char text[64];
    std::snprintf(text, sizeof text, " (%s 0x%08X)", name != nullptr ? name : "code",
                  static_cast<unsigned>(code));
    line += text;
  }
  line += '\n';
  return line;
}

void DiagnoseTag(const RunOptions& options) {
  if (options.tagReading == TagReading::kHexadecimal) return;
  const char* readAs = options.tagReading == TagReading::kNotHexadecimal ? "0x00000000" : "0xFFFFFFFF";
  Say(Quoted(options.tagText) + " is not a hexadecimal property tag; it is read as " + readAs);
}

std::string DiagnosticReport::OtherBuildNote() const {
  return otherBuildNote_.empty() ? std::string() : "; " + otherBuildNote_;
}

void DiagnosticReport::Report(const RunEvent& e) {
  try {
    switch (e.kind) {
      case RunEventKind::kProfileStart:
        profile_ = e.profile != nullptr ? e.profile : "";
        break;
      case RunEventKind::kAccountStart:
        accountNamed_ = e.account != nullptr;
        account_ = accountNamed_ ? e.account : "";
        break;

      case RunEventKind::kMapiFailed:
        if (e.step == FailedStep::kProviderModule) {
          Say(std::string("MAPI could not be initialised: no messaging provider was found; ") +
                  kMatchTheClient + OtherBuildNote(),
              e.code);
        } else {
          // A provider of the other bitness does not load, and the system's own may answer instead.
          Say(std::string("MAPI could not be initialised by the messaging provider; ") + kMatchTheClient +
                  OtherBuildNote(),
              e.code);
        }
        break;
      case RunEventKind::kNoProfile:
        if (e.step != FailedStep::kNone) {
          Say("the profile table could not be read", e.code);
        } else if (e.count > 1) {
          Say(Counted("the default profile lookup found %lu default profiles, not one", e.count));
        } else if (e.count == 0 && e.profileCount > 0) {
          Say(Counted("the default profile lookup found no default profile among %lu profiles",
                      e.profileCount));
        } else if (e.count == 1) {
          Say("the default profile has no name that can be read");
        }
        break;
      case RunEventKind::kNoBackup:
        if (e.step != FailedStep::kNone) Say("the profile table could not be read", e.code);
        break;
      case RunEventKind::kBackupFailed:
        Say("the property is deleted without a backup of the profile", e.code);
        break;
      case RunEventKind::kProfileUnread:
        switch (e.step) {
          case FailedStep::kProfileAdministration:
            Say("the profile administration could not be opened for profile " + Quoted(profile_), e.code);
            break;
          case FailedStep::kProfileServices:
            Say("the profile " + Quoted(profile_) + " could not be opened", e.code);
            break;
          case FailedStep::kServiceTable:
            Say("the service table of profile " + Quoted(profile_) + " could not be read", e.code);
            break;
          case FailedStep::kOutOfMemory:
            Say("out of memory: the run stopped", e.code);
            break;
          default:
            Say("the profile " + Quoted(profile_) + " could not be read", e.code);
            break;
        }
        break;
      case RunEventKind::kUnopened:
        Say("the Exchange Global Profile section of " +
                (accountNamed_ ? "account " + Quoted(account_) : std::string("an account without a name")) +
                " in profile " + Quoted(profile_) + " could not be opened",
            e.code);
        break;
      default:
        break;
    }
  } catch (...) {
    // Out of memory: the line is left out.
  }
}
