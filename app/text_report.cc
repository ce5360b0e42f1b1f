#include "app/text_report.h"

#include <string>

#include "app/print_usage.h"
#include "app/property_value_text.h"

namespace {

// HRESULT is signed while %X expects an unsigned value; the cast keeps the bits, so E_FAIL prints
// as 0x80004005.
unsigned Hex(HRESULT code) { return static_cast<unsigned>(code); }

}  // namespace

// The overload is chosen per event type at compile time, so a new event type needs its own handler
// here, even an empty one, before this builds.
void TextReport::Report(const RunEvent& event) {
  std::visit([this](const auto& e) { On(e); }, event);
}

// A string_view need not end in a null, which %s requires, so the name is copied first; the
// temporary lives until Printf returns. The format must hold exactly one %s and no other
// conversion.
void TextReport::Line(const char* format, std::string_view name) {
  out_.Printf(format, std::string(name).c_str());
}

void TextReport::On(const events::Banner&) { out_.Print("Korvane Tool\n"); }
void TextReport::On(const events::WhatIfStart&) { out_.Print("What if: nothing is changed.\n"); }
// Said on standard error only.
void TextReport::On(const events::ClientRunningForced&) {}
void TextReport::On(const events::ProfileSeparator&) { out_.Print("\n"); }
void TextReport::On(const events::ProfileStart& e) { Line("Profile: %s\n", e.profile); }
void TextReport::On(const events::PropertyHeader& e) {
  out_.Printf("Property: 0x%08X\n", static_cast<unsigned>(e.tag));
}
void TextReport::On(const events::ListStart&) { out_.Print("\n"); }
void TextReport::On(const events::BackupStart& e) { Line("Backing up profile %s\n", e.profile); }
void TextReport::On(const events::DeleteAnnounced&) { out_.Print("\tDeleting Property\n"); }
void TextReport::On(const events::DeleteWithoutBackup&) { out_.Print("\tDeleting Property\n"); }
void TextReport::On(const events::DeleteWithheld&) {
  out_.Print("\tNothing is deleted without a backup (-b deletes all the same).\n");
}
void TextReport::On(const events::WalkStart&) { out_.Print("\n"); }
void TextReport::On(const events::AccountStart& e) {
  if (e.account) Line("Examining account %s\n", *e.account);
}
void TextReport::On(const events::LocatedToDelete& e) {
  out_.Print("\tLocated property\n");
  out_.Print(PropertyValueLines(e.value));
}
void TextReport::On(const events::DeleteStarting&) { out_.Print("\n\tDeleting Property\n"); }
void TextReport::On(const events::BackupsFound& e) {
  out_.Printf("Backups of this profile: %lu\n\n", e.count);
}
void TextReport::On(const events::RestoreStarting& e) {
  Line("\tFound in backup %s\n", e.backup);
  out_.Print(PropertyValueLines(e.value));
  out_.Print("\n\tRestoring Property\n");
}
void TextReport::On(const events::PropertiesCounted& e) { out_.Printf("\tProperties: %lu\n", e.count); }
void TextReport::On(const events::HousekeepingStart&) { out_.Print("\n"); }
void TextReport::On(const events::BackupsCounted& e) {
  out_.Printf("Backups of this profile: %lu\n", e.count);
}
void TextReport::On(const events::BackupDeleting& e) { Line("Deleting backup %s\n", e.backup); }
void TextReport::On(const events::BackupsKept& e) { out_.Printf("Backups kept: %lu\n", e.count); }

void TextReport::On(const events::ClientRunning&) {
  out_.Print("The mail client is running: nothing is changed. Close it, or add -f.\n");
}
void TextReport::On(const events::MapiFailed& e) {
  out_.Printf("Error initializing MAPI. HRESULT = 0x%08X\n", Hex(e.code));
}
// The row and profile counts in the event are not printed.
void TextReport::On(const events::NoProfile&) { out_.Print("No profile found\n"); }
// Reads the same as having no profile; the failure code is not part of this line.
void TextReport::On(const events::NoProfileTableUnread&) { out_.Print("No profile found\n"); }
void TextReport::On(const events::BackedUp& e) { Line("Profile backed up to %s\n", e.backup); }
// Only the profile is named, although the event also carries the name the backup would get.
void TextReport::On(const events::WouldBackUp& e) { Line("Would back up profile %s\n", e.profile); }
void TextReport::On(const events::BackupRefused& e) {
  out_.Printf("Profile backup failed 0x%08X\n", Hex(e.code));
}
// Without an administration object nothing was asked: no line.
void TextReport::On(const events::BackupUnavailable&) {}
// A profile that could not be read shows only by what is missing.
void TextReport::On(const events::ProfileAdminUnavailable&) {}
void TextReport::On(const events::ProfileUnopened&) {}
void TextReport::On(const events::ServiceTableUnread&) {}
void TextReport::On(const events::OutOfMemory&) {}
void TextReport::On(const events::NoBackup&) { out_.Print("No backup of this profile found\n"); }
void TextReport::On(const events::NoBackupTableUnread&) { out_.Print("No backup of this profile found\n"); }
// Two values are needed, so the one-name helper does not fit and the name is copied here for its
// terminator.
void TextReport::On(const events::BackupUnopened& e) {
  out_.Printf("Could not open backup %s (0x%08X)\n", std::string(e.backup).c_str(), Hex(e.code));
}
void TextReport::On(const events::BackupDeleted&) { out_.Print("\tSucceeded in deleting backup.\n"); }
void TextReport::On(const events::WouldDeleteBackup&) { out_.Print("\tWould delete backup.\n"); }
void TextReport::On(const events::BackupDeleteFailed& e) {
  out_.Printf("\tFailed to delete backup. Error (0x%08X)\n", Hex(e.code));
}
void TextReport::On(const events::BackupKeptDefault& e) {
  Line("Keeping backup %s: it is the default profile.\n", e.backup);
}
void TextReport::On(const events::BackupsUntouched&) {
  out_.Print("Backups left as they are: this run made no backup.\n");
}

void TextReport::On(const events::Located& e) {
  out_.Print("\tLocated property\n");
  out_.Print(PropertyValueLines(e.value));
}
void TextReport::On(const events::NotFound&) {
  out_.Print("\tThis property was not found in this account.\n");
}
void TextReport::On(const events::NotExchange&) {
  out_.Print("\tDoes not appear to be an Exchange account.\n");
}
// The flag selects the wording: with code 0x8004010F, true gives an indented "Could not locate
// property. Error (0x8004010f)", false an unindented line that starts with the error. Both use
// lower-case digits without padding, unlike the eight-digit upper-case codes of the backup lines.
void TextReport::On(const events::Unreadable& e) {
  if (e.errorValue) {
    out_.Printf("\tCould not locate property. Error (0x%x)\n", Hex(e.code));
  } else {
    out_.Printf("Error (0x%x): Could not locate property.\n", Hex(e.code));
  }
}
// An account whose section cannot be opened shows only by what is missing.
void TextReport::On(const events::Unopened&) {}
// Two tabs place the outcome one level below the "Deleting Property" heading.
void TextReport::On(const events::Deleted&) { out_.Print("\t\tSucceeded in deleting property.\n"); }
void TextReport::On(const events::WouldDelete&) { out_.Print("\t\tWould delete property.\n"); }
void TextReport::On(const events::DeleteFailed&) { out_.Print("\t\tFailed to delete property.\n"); }
void TextReport::On(const events::Present&) { out_.Print("\tThe property is present; left as it is.\n"); }
void TextReport::On(const events::Restored&) { out_.Print("\t\tSucceeded in restoring property.\n"); }
void TextReport::On(const events::WouldRestore&) { out_.Print("\t\tWould restore property.\n"); }
void TextReport::On(const events::RestoreFailed&) { out_.Print("\t\tFailed to restore property.\n"); }
void TextReport::On(const events::InNoBackup&) {
  out_.Print("\tThis property is in no backup of this account.\n");
}
void TextReport::On(const events::BackupUnread& e) {
  out_.Printf("\tCould not read backup %s. Error (0x%x)\n", std::string(e.backup).c_str(), Hex(e.code));
}
// A multi-valued property shows its tag line alone, since the value text stops there for such
// types.
void TextReport::On(const events::Listed& e) { out_.Print(PropertyValueLines(e.value)); }
void TextReport::On(const events::NoProperties&) {}
// Starts at the left margin, like the second form of the unreadable-property line.
void TextReport::On(const events::ListFailed& e) {
  out_.Printf("Error (0x%x): Could not list properties.\n", Hex(e.code));
}

void TextReport::On(const events::NoProfileNamed& e) { Line("No profile named %s found\n", e.profile); }
void TextReport::On(const events::BackupKeptRestorable& e) {
  Line("Keeping backup %s: a restore of the property needs it.\n", e.backup);
}
void TextReport::On(const events::UsageError&) { PrintSynopsis(out_); }
void TextReport::On(const events::NoDefaultProfile&) { out_.Print("No default profile found\n"); }
void TextReport::On(const events::NoMailClient&) {
  out_.Print("No mail client is installed: nothing was examined.\n");
}
void TextReport::On(const events::InNoBackupOfNone&) {
  out_.Print("\tThis property is in no backup of this account.\n");
}
// Each backup that is not deleted has its line.
void TextReport::On(const events::HousekeepingAdminUnavailable&) {}
void TextReport::On(const events::NoUserLoggedOn&) {
  out_.Print("No user is logged on: nothing was examined.\n");
}
void TextReport::On(const events::SessionsUnread&) {
  out_.Print("No user is logged on: nothing was examined.\n");
}
// A user's run that could not be started is said on standard error only.
void TextReport::On(const events::UserTokenUnavailable&) {}
void TextReport::On(const events::UserEnvironmentUnavailable&) {}
void TextReport::On(const events::UserRunUnstarted&) {}
