// The text view of the run's report: each event's bytes exactly as the operations printed them,
// and a scripted delete run giving the end-to-end tests' output line for line.
#include "app/text_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messaging/constants.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/stdout_capture.h"

namespace {

const SPropValue kLong = LongValue(0x66000003, 42);
const std::string kLongLines = "\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n";

std::string Text(const std::vector<RunEvent>& events) {
  StdoutCapture capture;
  TextReport text;
  for (const RunEvent& event : events) text.Report(event);
  return capture.Finish();
}

struct TextCase {
  const char* name;
  RunEvent event;
  std::string text;  // as printed, before the text mode's "\r\n"
};

class TextOfEachEvent : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextOfEachEvent, PrintsTheLinesOfTheOperations) {
  EXPECT_EQ(Text({GetParam().event}), TextModeBytes(GetParam().text));
}

using K = RunEventKind;
constexpr char kBackup[] = "Work-KorvaneBackup-2026-03-05-09:07:02";

INSTANTIATE_TEST_SUITE_P(
    Steps, TextOfEachEvent,
    ::testing::Values(
        TextCase{"Banner", {.kind = K::kBanner}, "Korvane Tool\n"},
        TextCase{"ProfileSeparator", {.kind = K::kProfileSeparator}, "\n"},
        TextCase{"ProfileStart", {.kind = K::kProfileStart, .profile = "Work"}, "Profile: Work\n"},
        TextCase{"PropertyHeader", {.kind = K::kPropertyHeader, .tag = 0x6620001E}, "Property: 0x6620001E\n"},
        TextCase{"PropertyHeaderPadded", {.kind = K::kPropertyHeader, .tag = 0x1E}, "Property: 0x0000001E\n"},
        TextCase{"ListStart", {.kind = K::kListStart}, "\n"},
        TextCase{"BackupStart", {.kind = K::kBackupStart, .profile = "Work"}, "Backing up profile Work\n"},
        TextCase{"DeleteAnnounced", {.kind = K::kDeleteAnnounced}, "\tDeleting Property\n"},
        TextCase{"WalkStart", {.kind = K::kWalkStart}, "\n"},
        TextCase{"AccountStart",
                 {.kind = K::kAccountStart, .account = "Mailbox - Ann"},
                 "Examining account Mailbox - Ann\n"},
        TextCase{"AccountStartWithoutName", {.kind = K::kAccountStart}, ""},
        TextCase{"DeleteStarting", {.kind = K::kDeleteStarting, .value = &kLong}, "\n\tDeleting Property\n"},
        TextCase{"BackupsFound", {.kind = K::kBackupsFound, .count = 3}, "Backups of this profile: 3\n\n"},
        TextCase{
            "RestoreStarting",
            {.kind = K::kRestoreStarting, .backup = kBackup, .value = &kLong},
            std::string("\tFound in backup ") + kBackup + "\n" + kLongLines + "\n\tRestoring Property\n"},
        TextCase{"PropertiesCounted", {.kind = K::kPropertiesCounted, .count = 8}, "\tProperties: 8\n"},
        TextCase{"HousekeepingStart", {.kind = K::kHousekeepingStart}, "\n"},
        TextCase{"BackupsCounted", {.kind = K::kBackupsCounted, .count = 4}, "Backups of this profile: 4\n"},
        TextCase{"BackupDeleting",
                 {.kind = K::kBackupDeleting, .backup = kBackup},
                 std::string("Deleting backup ") + kBackup + "\n"},
        TextCase{"BackupsKept", {.kind = K::kBackupsKept, .count = 2}, "Backups kept: 2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ProfileOutcomes, TextOfEachEvent,
    ::testing::Values(
        TextCase{"MapiFailed",
                 {.kind = K::kMapiFailed, .code = static_cast<HRESULT>(0x8004011D)},
                 "Error initializing MAPI. HRESULT = 0x8004011D\n"},
        TextCase{"NoProfile", {.kind = K::kNoProfile}, "No profile found\n"},
        TextCase{"NoProfileTableUnread",
                 {.kind = K::kNoProfile,
                  .code = static_cast<HRESULT>(0x8007000E),
                  .step = FailedStep::kProfileTable},
                 "No profile found\n"},
        TextCase{"BackedUp",
                 {.kind = K::kBackedUp, .backup = kBackup},
                 std::string("Profile backed up to ") + kBackup + "\n"},
        TextCase{"BackupCopyRefused",
                 {.kind = K::kBackupFailed,
                  .code = static_cast<HRESULT>(0x8004010F),
                  .step = FailedStep::kCopyProfile},
                 "Profile backup failed 0x8004010F\n"},
        TextCase{"BackupWithoutAdministration",
                 {.kind = K::kBackupFailed,
                  .code = static_cast<HRESULT>(0x80040605),
                  .step = FailedStep::kProfileAdministration},
                 ""},
        TextCase{
            "BackupOutOfMemory",
            {.kind = K::kBackupFailed, .code = MAPI_E_NOT_ENOUGH_MEMORY, .step = FailedStep::kOutOfMemory},
            ""},
        TextCase{"ProfileUnread",
                 {.kind = K::kProfileUnread,
                  .code = static_cast<HRESULT>(0x8004010F),
                  .step = FailedStep::kProfileServices},
                 ""},
        TextCase{"NoBackup", {.kind = K::kNoBackup}, "No backup of this profile found\n"},
        TextCase{"NoBackupTableUnread",
                 {.kind = K::kNoBackup,
                  .code = static_cast<HRESULT>(0x8007000E),
                  .step = FailedStep::kProfileTable},
                 "No backup of this profile found\n"},
        TextCase{"BackupUnopened",
                 {.kind = K::kBackupUnopened, .backup = kBackup, .code = static_cast<HRESULT>(0x8004011D)},
                 std::string("Could not open backup ") + kBackup + " (0x8004011D)\n"},
        TextCase{"BackupDeleted",
                 {.kind = K::kBackupDeleted, .backup = kBackup},
                 "\tSucceeded in deleting backup.\n"},
        TextCase{
            "BackupDeleteFailed",
            {.kind = K::kBackupDeleteFailed, .backup = kBackup, .code = static_cast<HRESULT>(0x80070005)},
            "\tFailed to delete backup. Error (0x80070005)\n"},
        TextCase{"BackupKeptDefault",
                 {.kind = K::kBackupKeptDefault, .backup = kBackup},
                 std::string("Keeping backup ") + kBackup + ": it is the default profile.\n"},
        TextCase{"BackupsUntouched",
                 {.kind = K::kBackupsUntouched},
                 "Backups left as they are: this run made no backup.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    AccountOutcomes, TextOfEachEvent,
    ::testing::Values(
        TextCase{"Located", {.kind = K::kLocated, .value = &kLong}, "\tLocated property\n" + kLongLines},
        TextCase{"LocatedBeforeADelete",
                 {.kind = K::kLocated, .value = &kLong, .deleteFollows = true},
                 "\tLocated property\n" + kLongLines},
        TextCase{"NotFound", {.kind = K::kNotFound}, "\tThis property was not found in this account.\n"},
        TextCase{"NotExchange", {.kind = K::kNotExchange}, "\tDoes not appear to be an Exchange account.\n"},
        TextCase{"UnreadableErrorValue",
                 {.kind = K::kUnreadable, .code = static_cast<HRESULT>(0x8004011D), .errorValue = true},
                 "\tCould not locate property. Error (0x8004011d)\n"},
        TextCase{"UnreadableRead",
                 {.kind = K::kUnreadable, .code = static_cast<HRESULT>(0x8004011D)},
                 "Error (0x8004011d): Could not locate property.\n"},
        TextCase{"UnreadableSuccessWithoutValue",
                 {.kind = K::kUnreadable, .code = S_OK},
                 "Error (0x0): Could not locate property.\n"},
        TextCase{"Unopened", {.kind = K::kUnopened, .code = static_cast<HRESULT>(0x80070005)}, ""},
        TextCase{"Deleted", {.kind = K::kDeleted, .value = &kLong}, "\t\tSucceeded in deleting property.\n"},
        TextCase{"DeleteFailed",
                 {.kind = K::kDeleteFailed, .value = &kLong, .code = static_cast<HRESULT>(0x80070005)},
                 "\t\tFailed to delete property.\n"},
        TextCase{"Present", {.kind = K::kPresent}, "\tThe property is present; left as it is.\n"},
        TextCase{"Restored",
                 {.kind = K::kRestored, .backup = kBackup, .value = &kLong},
                 "\t\tSucceeded in restoring property.\n"},
        TextCase{"RestoreFailed",
                 {.kind = K::kRestoreFailed,
                  .backup = kBackup,
                  .value = &kLong,
                  .code = static_cast<HRESULT>(0x80070005)},
                 "\t\tFailed to restore property.\n"},
        TextCase{
            "InNoBackup", {.kind = K::kInNoBackup}, "\tThis property is in no backup of this account.\n"},
        TextCase{"BackupUnread",
                 {.kind = K::kBackupUnread, .backup = kBackup, .code = static_cast<HRESULT>(0x80040115)},
                 std::string("\tCould not read backup ") + kBackup + ". Error (0x80040115)\n"},
        TextCase{"Listed", {.kind = K::kListed, .value = &kLong}, kLongLines},
        TextCase{"NoProperties", {.kind = K::kNoProperties}, ""},
        TextCase{"ListFailed",
                 {.kind = K::kListFailed, .code = static_cast<HRESULT>(0x8007000E)},
                 "Error (0x8007000e): Could not list properties.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A delete run of one profile as the operations report it: the end-to-end tests' bytes.
TEST(TextReport, ADeleteRunLineForLine) {
  const std::string text = Text({
      {.kind = K::kBanner},
      {.kind = K::kProfileStart, .profile = "Work"},
      {.kind = K::kPropertyHeader, .tag = 0x66000003},
      {.kind = K::kBackupStart, .profile = "Work"},
      {.kind = K::kBackedUp, .backup = "Work-KorvaneBackup-<stamp>"},
      {.kind = K::kDeleteAnnounced},
      {.kind = K::kWalkStart},
      {.kind = K::kAccountStart, .account = "Mailbox - Ann"},
      {.kind = K::kLocated, .value = &kLong, .deleteFollows = true},
      {.kind = K::kDeleteStarting, .value = &kLong},
      {.kind = K::kDeleted, .value = &kLong},
      {.kind = K::kAccountStart, .account = "Locked"},
      {.kind = K::kUnopened, .code = static_cast<HRESULT>(0x80070005)},
      {.kind = K::kAccountStart, .account = "Broken"},
      {.kind = K::kNotExchange},
  });
  EXPECT_EQ(text, TextModeBytes("Korvane Tool\nProfile: Work\nProperty: 0x66000003\n"
                                "Backing up profile Work\nProfile backed up to Work-KorvaneBackup-<stamp>\n"
                                "\tDeleting Property\n\n"
                                "Examining account Mailbox - Ann\n\tLocated property\n" +
                                kLongLines + "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n" +
                                "Examining account Locked\nExamining account Broken\n"
                                "\tDoes not appear to be an Exchange account.\n"));
}

}  // namespace
