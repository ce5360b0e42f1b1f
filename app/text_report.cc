#include "app/text_report.h"

#include "common/console_output.h"
#include "profile/property_value_rendering.h"

namespace {

unsigned Hex(HRESULT code) { return static_cast<unsigned>(code); }

}  // namespace

void TextReport::Report(const RunEvent& e) {
  switch (e.kind) {
    case RunEventKind::kBanner:
      PrintOutput("Korvane Tool\n");
      break;
    case RunEventKind::kProfileSeparator:
    case RunEventKind::kListStart:
    case RunEventKind::kWalkStart:
    case RunEventKind::kHousekeepingStart:
      PrintOutput("\n");
      break;
    case RunEventKind::kProfileStart:
      PrintOutput("Profile: %s\n", e.profile);
      break;
    case RunEventKind::kPropertyHeader:
      PrintOutput("Property: 0x%08X\n", static_cast<unsigned>(e.tag));
      break;
    case RunEventKind::kBackupStart:
      PrintOutput("Backing up profile %s\n", e.profile);
      break;
    case RunEventKind::kDeleteAnnounced:
      PrintOutput("\tDeleting Property\n");
      break;
    case RunEventKind::kAccountStart:
      if (e.account != nullptr) PrintOutput("Examining account %s\n", e.account);
      break;
    case RunEventKind::kDeleteStarting:
      PrintOutput("\n");
      PrintOutput("\tDeleting Property\n");
      break;
    case RunEventKind::kBackupsFound:
      PrintOutput("Backups of this profile: %lu\n", e.count);
      PrintOutput("\n");
      break;
    case RunEventKind::kRestoreStarting:
      PrintOutput("\tFound in backup %s\n", e.backup);
      ShowPropertyValue(e.value);
      PrintOutput("\n");
      PrintOutput("\tRestoring Property\n");
      break;
    case RunEventKind::kPropertiesCounted:
      PrintOutput("\tProperties: %lu\n", e.count);
      break;
    case RunEventKind::kBackupsCounted:
      PrintOutput("Backups of this profile: %lu\n", e.count);
      break;
    case RunEventKind::kBackupDeleting:
      PrintOutput("Deleting backup %s\n", e.backup);
      break;
    case RunEventKind::kBackupsKept:
      PrintOutput("Backups kept: %lu\n", e.count);
      break;

    case RunEventKind::kMapiFailed:
      PrintOutput("Error initializing MAPI. HRESULT = 0x%08X\n", Hex(e.code));
      break;
    case RunEventKind::kNoProfile:
      PrintOutput("No profile found\n");
      break;
    case RunEventKind::kBackedUp:
      PrintOutput("Profile backed up to %s\n", e.backup);
      break;
    case RunEventKind::kBackupFailed:
      // Only a refused copy has a line; without an administration object nothing was asked.
      if (e.step == FailedStep::kCopyProfile) PrintOutput("Profile backup failed 0x%08X\n", Hex(e.code));
      break;
    case RunEventKind::kNoBackup:
      PrintOutput("No backup of this profile found\n");
      break;
    case RunEventKind::kBackupUnopened:
      PrintOutput("Could not open backup %s (0x%08X)\n", e.backup, Hex(e.code));
      break;
    case RunEventKind::kBackupDeleted:
      PrintOutput("\tSucceeded in deleting backup.\n");
      break;
    case RunEventKind::kBackupDeleteFailed:
      PrintOutput("\tFailed to delete backup. Error (0x%08X)\n", Hex(e.code));
      break;
    case RunEventKind::kBackupKeptDefault:
      PrintOutput("Keeping backup %s: it is the default profile.\n", e.backup);
      break;
    case RunEventKind::kBackupsUntouched:
      PrintOutput("Backups left as they are: this run made no backup.\n");
      break;

    case RunEventKind::kLocated:
      PrintOutput("\tLocated property\n");
      ShowPropertyValue(e.value);
      break;
    case RunEventKind::kNotFound:
      PrintOutput("\tThis property was not found in this account.\n");
      break;
    case RunEventKind::kNotExchange:
      PrintOutput("\tDoes not appear to be an Exchange account.\n");
      break;
    case RunEventKind::kUnreadable:
      if (e.errorValue) {
        PrintOutput("\tCould not locate property. Error (0x%x)\n", Hex(e.code));
      } else {
        PrintOutput("Error (0x%x): Could not locate property.\n", Hex(e.code));
      }
      break;
    case RunEventKind::kDeleted:
      PrintOutput("\t\tSucceeded in deleting property.\n");
      break;
    case RunEventKind::kDeleteFailed:
      PrintOutput("\t\tFailed to delete property.\n");
      break;
    case RunEventKind::kPresent:
      PrintOutput("\tThe property is present; left as it is.\n");
      break;
    case RunEventKind::kRestored:
      PrintOutput("\t\tSucceeded in restoring property.\n");
      break;
    case RunEventKind::kRestoreFailed:
      PrintOutput("\t\tFailed to restore property.\n");
      break;
    case RunEventKind::kInNoBackup:
      PrintOutput("\tThis property is in no backup of this account.\n");
      break;
    case RunEventKind::kBackupUnread:
      PrintOutput("\tCould not read backup %s. Error (0x%x)\n", e.backup, Hex(e.code));
      break;
    case RunEventKind::kListed:
      ShowPropertyValue(e.value);
      break;
    case RunEventKind::kListFailed:
      PrintOutput("Error (0x%x): Could not list properties.\n", Hex(e.code));
      break;

    // Met in silence: the text shows them only by what is missing.
    case RunEventKind::kProfileUnread:
    case RunEventKind::kUnopened:
    case RunEventKind::kNoProperties:
      break;
  }
}
