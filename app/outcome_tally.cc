#include "app/outcome_tally.h"

namespace {

bool IsFailure(const RunEvent& event) {
  switch (event.kind) {
    case RunEventKind::kMapiFailed:
    case RunEventKind::kBackupFailed:
    case RunEventKind::kProfileUnread:
    case RunEventKind::kBackupUnopened:
    case RunEventKind::kBackupDeleteFailed:
    case RunEventKind::kNotExchange:
    case RunEventKind::kUnreadable:
    case RunEventKind::kUnopened:
    case RunEventKind::kDeleteFailed:
    case RunEventKind::kRestoreFailed:
    case RunEventKind::kBackupUnread:
    case RunEventKind::kListFailed:
      return true;
    case RunEventKind::kNoProfile:
    case RunEventKind::kNoBackup:
      // Only where the profile table could not be read.
      return event.step != FailedStep::kNone;
    default:
      return false;
  }
}

}  // namespace

void OutcomeTally::Report(const RunEvent& event) {
  if (IsFailure(event)) outcome_.failed = true;
  switch (event.kind) {
    case RunEventKind::kLocated:
      outcome_.propertyFound = true;
      break;
    case RunEventKind::kNoProfile:
      outcome_.noProfile = true;
      break;
    case RunEventKind::kBackupsFound:
      ++outcome_.profilesWithBackup;
      break;
    case RunEventKind::kNoBackup:
      ++outcome_.profilesWithoutBackup;
      break;
    default:
      break;
  }
}
