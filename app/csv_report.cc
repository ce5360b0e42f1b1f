#include "app/csv_report.h"

#include <cstdio>

#include "profile/property_value_rendering.h"

namespace {

std::string Hex8(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string Code(HRESULT code) { return Hex8(static_cast<unsigned>(code)); }

// The code of a no-profile or no-backup row: only where the profile table could not be read.
std::string TableCode(const RunEvent& e) {
  return e.step != FailedStep::kNone ? Code(e.code) : std::string();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string CsvField(std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back())));
  if (!quoted) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

void CsvReport::Write(const Row& row) {
  std::string line = CsvField(profile_);
  line += ',';
  line += row.account ? CsvField(account_) : std::string();
  line += ',';
  line += CsvField(row.tag.empty() && row.account ? tag_ : row.tag);
  line += ',';
  line += row.outcome;
  line += ',';
  line += CsvField(row.value);
  line += ',';
  line += row.code;
  line += ',';
  line += row.backup != nullptr ? CsvField(row.backup) : std::string();
  line += "\r\n";
  write_(line);
}

void CsvReport::Report(const RunEvent& e) {
  try {
    switch (e.kind) {
      case RunEventKind::kBanner:
        write_("Profile,Account,Tag,Outcome,Value,Code,Backup\r\n");
        break;
      case RunEventKind::kProfileStart:
        profile_ = e.profile != nullptr ? e.profile : "";
        account_.clear();
        tag_.clear();
        break;
      case RunEventKind::kPropertyHeader:
        tag_ = Hex8(e.tag);
        break;
      case RunEventKind::kAccountStart:
        account_ = e.account != nullptr ? e.account : "";
        break;

      case RunEventKind::kMapiFailed:
        Write({.outcome = "mapi-failed", .code = Code(e.code)});
        break;
      case RunEventKind::kNoProfile:
        Write({.outcome = "no-profile", .code = TableCode(e)});
        break;
      case RunEventKind::kBackedUp:
        Write({.outcome = "backed-up", .backup = e.backup});
        break;
      case RunEventKind::kBackupFailed:
        Write({.outcome = "backup-failed", .code = Code(e.code)});
        break;
      case RunEventKind::kProfileUnread:
        Write({.outcome = "profile-unread", .code = Code(e.code)});
        break;
      case RunEventKind::kNoBackup:
        Write({.outcome = "no-backup", .code = TableCode(e)});
        break;
      case RunEventKind::kBackupUnopened:
        Write({.outcome = "backup-unopened", .code = Code(e.code), .backup = e.backup});
        break;
      case RunEventKind::kBackupDeleted:
        Write({.outcome = "backup-deleted", .backup = e.backup});
        break;
      case RunEventKind::kBackupDeleteFailed:
        Write({.outcome = "backup-delete-failed", .code = Code(e.code), .backup = e.backup});
        break;
      case RunEventKind::kBackupKeptDefault:
        Write({.outcome = "backup-kept-default", .backup = e.backup});
        break;
      case RunEventKind::kBackupsUntouched:
        Write({.outcome = "backups-untouched"});
        break;

      case RunEventKind::kLocated:
        // A delete that follows gives the account's one row.
        if (!e.deleteFollows)
          Write({.outcome = "located", .account = true, .value = PropertyValueText(e.value)});
        break;
      case RunEventKind::kNotFound:
        Write({.outcome = "not-found", .account = true});
        break;
      case RunEventKind::kNotExchange:
        Write({.outcome = "not-exchange", .account = true});
        break;
      case RunEventKind::kUnreadable:
        Write({.outcome = "unreadable", .account = true, .code = Code(e.code)});
        break;
      case RunEventKind::kUnopened:
        Write({.outcome = "unopened", .account = true, .code = Code(e.code)});
        break;
      case RunEventKind::kDeleted:
        Write({.outcome = "deleted", .account = true, .value = PropertyValueText(e.value)});
        break;
      case RunEventKind::kDeleteFailed:
        Write({.outcome = "delete-failed",
               .account = true,
               .value = PropertyValueText(e.value),
               .code = Code(e.code)});
        break;
      case RunEventKind::kPresent:
        Write({.outcome = "present", .account = true});
        break;
      case RunEventKind::kRestored:
        Write({.outcome = "restored",
               .account = true,
               .value = PropertyValueText(e.value),
               .backup = e.backup});
        break;
      case RunEventKind::kRestoreFailed:
        Write({.outcome = "restore-failed", .account = true, .code = Code(e.code)});
        break;
      case RunEventKind::kInNoBackup:
        Write({.outcome = "in-no-backup", .account = true});
        break;
      case RunEventKind::kBackupUnread:
        Write({.outcome = "backup-unread", .account = true, .code = Code(e.code), .backup = e.backup});
        break;
      case RunEventKind::kListed:
        Write({.outcome = "listed",
               .account = true,
               .tag = e.value != nullptr ? Hex8(static_cast<unsigned>(e.value->ulPropTag)) : std::string(),
               .value = PropertyValueText(e.value)});
        break;
      case RunEventKind::kNoProperties:
        Write({.outcome = "no-properties", .account = true});
        break;
      case RunEventKind::kListFailed:
        Write({.outcome = "list-failed", .account = true, .code = Code(e.code)});
        break;

      default:  // the other steps have no row
        break;
    }
  } catch (...) {
    // Out of memory: the row is lost, the run goes on.
  }
}
