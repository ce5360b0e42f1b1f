// The text view of the run's report: each event's bytes exactly as the operations printed them,
// every kind of the table among the cases, and a scripted delete run giving the end-to-end tests'
// output line for line.
#include "app/text_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messaging/constants.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/support/captured_stream.h"
#include "tests/support/every_event_kind.h"
#include "tests/support/expected_text.h"

namespace {

// Where the account outcomes belong: a locate run of "Work" for 0x66000003, at its account
// "Mailbox - Ann".
const AccountPlace kAnn{.profile = "Work", .account = "Mailbox - Ann", .tag = 0x66000003};

// The events carry this value by address, so it has to outlive them. The low half of the tag,
// 0x0003, is the type PT_LONG, and 42 is the 0x2A of the alternate value line.
const SPropValue kLong = LongValue(0x66000003, 42);
// The tables below build their expected texts from this string while they are initialized. Objects
// of one source file are initialized in the order of their definitions, so this string and the
// long name have to stay above the tables.
const std::string kLongLines = "\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n";
constexpr char kBackup[] = "Work-KorvaneBackup-2026-03-05-09:07:02";
// Longer than the printer's line buffer.
const std::string kLongName(600, 'n');

// HRESULT is a signed 32-bit type, and a failure code such as 0x8004010F does not fit it as a
// positive number. Written straight into an event's braces it would be a narrowing error, so the
// cast is made here.
HRESULT Code(unsigned value) { return static_cast<HRESULT>(value); }

// Gives the bytes of a whole run: one TextReport takes all the events in order, and each call
// starts with a printer and a stream of its own, so no case sees another's output. The printer is
// declared first because the report is built on it and has to be destroyed before it. The bytes
// are read without a flush, so Report must have delivered its text by the time it returns.
std::string Text(const std::vector<RunEvent>& events) {
  CapturedPrinter out;
  TextReport text(out.printer);
  for (const RunEvent& event : events) text.Report(event);
  return out.stream.bytes;
}

// `name` becomes the last part of the test's name, so it must be unique within its table and hold
// only letters, digits and underscores. `text` is the complete output for the event alone; an
// empty string states that the event prints nothing.
struct TextCase {
  const char* name;
  RunEvent event;
  std::string text;
};

const std::vector<TextCase> kSteps = {
    {"Banner", events::Banner{}, kBanner},
    {"ProfileSeparator", events::ProfileSeparator{}, "\n"},
    {"ProfileStart", events::ProfileStart{.profile = "Work"}, "Profile: Work\n"},
    {"ProfileStartLongName", events::ProfileStart{.profile = kLongName}, "Profile: " + kLongName + "\n"},
    {"PropertyHeader", events::PropertyHeader{.tag = 0x6620001E}, "Property: 0x6620001E\n"},
    {"PropertyHeaderPadded", events::PropertyHeader{.tag = 0x1E}, "Property: 0x0000001E\n"},
    {"ListStart", events::ListStart{}, "\n"},
    {"BackupStart", events::BackupStart{.profile = "Work"}, "Backing up profile Work\n"},
    {"DeleteAnnounced", events::DeleteAnnounced{}, "\tDeleting Property\n"},
    {"WhatIfStart", events::WhatIfStart{}, "What if: nothing is changed.\n"},
    {"ClientRunningForced", events::ClientRunningForced{.processId = 4242}, ""},
    {"DeleteWithoutBackup", events::DeleteWithoutBackup{.code = Code(0x8004010F)}, "\tDeleting Property\n"},
    {"DeleteWithheld", events::DeleteWithheld{.profile = "Work", .code = Code(0x8004010F)},
     "\tNothing is deleted without a backup (-b deletes all the same).\n"},
    {"WalkStart", events::WalkStart{}, "\n"},
    {"AccountStart", events::AccountStart{.account = "Mailbox - Ann"}, "Examining account Mailbox - Ann\n"},
    {"AccountStartWithoutName", events::AccountStart{}, ""},
    {"AccountStartWithEmptyName", events::AccountStart{.account = ""}, "Examining account \n"},
    {"LocatedToDelete", events::LocatedToDelete{.value = &kLong}, "\tLocated property\n" + kLongLines},
    {"DeleteStarting", events::DeleteStarting{.value = &kLong}, "\n\tDeleting Property\n"},
    {"BackupsFound", events::BackupsFound{.count = 3}, "Backups of this profile: 3\n\n"},
    {"RestoreStarting", events::RestoreStarting{.backup = kBackup, .value = &kLong},
     std::string("\tFound in backup ") + kBackup + "\n" + kLongLines + "\n\tRestoring Property\n"},
    {"PropertiesCounted", events::PropertiesCounted{.count = 8}, "\tProperties: 8\n"},
    {"HousekeepingStart", events::HousekeepingStart{}, "\n"},
    {"BackupsCounted", events::BackupsCounted{.count = 4}, "Backups of this profile: 4\n"},
    {"BackupDeleting", events::BackupDeleting{.backup = kBackup},
     std::string("Deleting backup ") + kBackup + "\n"},
    {"BackupsKept", events::BackupsKept{.count = 2}, "Backups kept: 2\n"},
};

const std::vector<TextCase> kProfileOutcomes = {
    {"MapiFailed", events::MapiFailed{.code = Code(0x8004011D), .noProvider = false, .otherBitness = false},
     "Error initializing MAPI. HRESULT = 0x8004011D\n"},
    {"MapiFailedWithoutProvider",
     events::MapiFailed{.code = Code(0x80040605), .noProvider = true, .otherBitness = false},
     "Error initializing MAPI. HRESULT = 0x80040605\n"},
    {"NoProfile", events::NoProfile{}, "No profile found\n"},
    {"NoProfileAmongProfiles", events::NoProfile{.defaultRows = 2, .recountFailure = std::nullopt},
     "No profile found\n"},
    {"NoProfileRecountFailed", events::NoProfile{.defaultRows = 0, .recountFailure = Code(0x8007000E)},
     "No profile found\n"},
    {"NoProfileTableUnread", events::NoProfileTableUnread{.code = Code(0x8007000E)}, "No profile found\n"},
    {"BackedUp", events::BackedUp{.profile = "Work", .backup = kBackup},
     std::string("Profile backed up to ") + kBackup + "\n"},
    {"WouldBackUp", events::WouldBackUp{.profile = "Work", .backup = kBackup},
     "Would back up profile Work\n"},
    // A run as the system account: its own outcomes; a user's run not started is said on
    // standard error only.
    {"NoUserLoggedOn", events::NoUserLoggedOn{}, "No user is logged on: nothing was examined.\n"},
    {"SessionsUnread", events::SessionsUnread{.code = Code(0x800706BA)},
     "No user is logged on: nothing was examined.\n"},
    {"UserTokenUnavailable", events::UserTokenUnavailable{.user = L"DESK\\ann", .session = 2, .code = S_OK},
     ""},
    {"UserEnvironmentUnavailable",
     events::UserEnvironmentUnavailable{.user = L"DESK\\ann", .session = 2, .code = S_OK}, ""},
    {"UserRunUnstarted", events::UserRunUnstarted{.user = L"DESK\\ann", .session = 2, .code = S_OK}, ""},
    {"ClientRunning", events::ClientRunning{.processId = 4242},
     "The mail client is running: nothing is changed. Close it, or add -f.\n"},
    {"BackupRefused", events::BackupRefused{.profile = "Work", .code = Code(0x8004010F)},
     "Profile backup failed 0x8004010F\n"},
    // Without an administration object nothing was asked, and a profile that could not be read
    // shows only by what is missing: standard error speaks for them.
    {"BackupUnavailable", events::BackupUnavailable{.profile = "Work", .code = Code(0x80040605)}, ""},
    {"ProfileAdminUnavailable", events::ProfileAdminUnavailable{.profile = "Work", .code = Code(0x80040605)},
     ""},
    {"ProfileUnopened", events::ProfileUnopened{.profile = "Work", .code = Code(0x8004010F)}, ""},
    {"ServiceTableUnread", events::ServiceTableUnread{.profile = "Work", .code = Code(0x80004005)}, ""},
    {"OutOfMemory", events::OutOfMemory{.profile = "Work", .code = MAPI_E_NOT_ENOUGH_MEMORY}, ""},
    {"NoBackup", events::NoBackup{.profile = "Work"}, "No backup of this profile found\n"},
    {"NoBackupTableUnread", events::NoBackupTableUnread{.profile = "Work", .code = Code(0x8007000E)},
     "No backup of this profile found\n"},
    {"BackupUnopened", events::BackupUnopened{.profile = "Work", .backup = kBackup, .code = Code(0x8004011D)},
     std::string("Could not open backup ") + kBackup + " (0x8004011D)\n"},
    {"BackupUnopenedLongName",
     events::BackupUnopened{.profile = "Work", .backup = kLongName, .code = Code(0x8004011D)},
     "Could not open backup " + kLongName + " (0x8004011D)\n"},
    {"BackupDeleted", events::BackupDeleted{.profile = "Work", .backup = kBackup},
     "\tSucceeded in deleting backup.\n"},
    {"WouldDeleteBackup", events::WouldDeleteBackup{.profile = "Work", .backup = kBackup},
     "\tWould delete backup.\n"},
    {"BackupDeleteFailed",
     events::BackupDeleteFailed{.profile = "Work", .backup = kBackup, .code = Code(0x80070005)},
     "\tFailed to delete backup. Error (0x80070005)\n"},
    {"BackupKeptDefault", events::BackupKeptDefault{.profile = "Work", .backup = kBackup},
     std::string("Keeping backup ") + kBackup + ": it is the default profile.\n"},
    {"BackupsUntouched", events::BackupsUntouched{.profile = "Work"},
     "Backups left as they are: this run made no backup.\n"},
    {"BackupKeptRestorable", events::BackupKeptRestorable{.profile = "Work", .backup = kBackup},
     std::string("Keeping backup ") + kBackup + ": a restore of the property needs it.\n"},
    // The name as given, which no profile has.
    {"NoProfileNamed", events::NoProfileNamed{.profile = "Wrok"}, "No profile named Wrok found\n"},
};

const std::vector<TextCase> kAccountOutcomes = {
    {"Located", events::Located{.where = kAnn, .value = &kLong}, "\tLocated property\n" + kLongLines},
    {"NotFound", events::NotFound{.where = kAnn}, "\tThis property was not found in this account.\n"},
    {"NotExchange", events::NotExchange{.where = kAnn}, "\tDoes not appear to be an Exchange account.\n"},
    {"UnreadableErrorValue", events::Unreadable{.where = kAnn, .code = Code(0x8004011D), .errorValue = true},
     "\tCould not locate property. Error (0x8004011d)\n"},
    {"UnreadableRead", events::Unreadable{.where = kAnn, .code = Code(0x8004011D), .errorValue = false},
     "Error (0x8004011d): Could not locate property.\n"},
    {"UnreadableSuccessWithoutValue", events::Unreadable{.where = kAnn, .code = S_OK, .errorValue = false},
     "Error (0x0): Could not locate property.\n"},
    {"Unopened", events::Unopened{.where = kAnn, .code = Code(0x80070005)}, ""},
    {"Deleted", events::Deleted{.where = kAnn, .value = &kLong}, "\t\tSucceeded in deleting property.\n"},
    {"WouldDelete", events::WouldDelete{.where = kAnn, .value = &kLong}, "\t\tWould delete property.\n"},
    {"WouldRestore", events::WouldRestore{.where = kAnn, .backup = kBackup, .value = &kLong},
     "\t\tWould restore property.\n"},
    {"DeleteFailed", events::DeleteFailed{.where = kAnn, .value = &kLong, .code = Code(0x80070005)},
     "\t\tFailed to delete property.\n"},
    {"Present", events::Present{.where = kAnn}, "\tThe property is present; left as it is.\n"},
    {"Restored", events::Restored{.where = kAnn, .backup = kBackup, .value = &kLong},
     "\t\tSucceeded in restoring property.\n"},
    {"RestoreFailed", events::RestoreFailed{.where = kAnn, .code = Code(0x80070005)},
     "\t\tFailed to restore property.\n"},
    {"InNoBackup", events::InNoBackup{.where = kAnn}, "\tThis property is in no backup of this account.\n"},
    {"BackupUnread", events::BackupUnread{.where = kAnn, .backup = kBackup, .code = Code(0x80040115)},
     std::string("\tCould not read backup ") + kBackup + ". Error (0x80040115)\n"},
    {"Listed", events::Listed{.where = kAnn, .value = &kLong}, kLongLines},
    {"NoProperties", events::NoProperties{.where = kAnn}, ""},
    {"ListFailed", events::ListFailed{.where = kAnn, .code = Code(0x8007000E)},
     "Error (0x8007000e): Could not list properties.\n"},
};

// What a run that cannot examine anything meets, and a restore's account without any backup.
const std::vector<TextCase> kNothingToExamine = {
    {"UsageError", events::UsageError{.text = "no property tag was given"},
     "Usage:  korvane [-p profile | -a] [-d [-b] | -r] [-n] [-f] [-e] [-c] [-q] <property tag>\n"
     "        korvane [-p profile | -a] -l [-e] [-c] [-q]\n"
     "        korvane [-p profile | -a] [-d [-b]] -k count [-n] [-f] [-e] [-c] [-q] [<property tag>]\n"
     "        korvane -v | -?\n"
     "Run korvane -? for every option.\n"},
    {"NoDefaultProfile", events::NoDefaultProfile{.profiles = 3}, "No default profile found\n"},
    {"NoMailClient", events::NoMailClient{}, "No mail client is installed: nothing was examined.\n"},
    {"NoMailClientWithoutInitialize", events::NoMailClient{.moduleWithoutInitialize = L"C:\\x.dll"},
     "No mail client is installed: nothing was examined.\n"},
    {"InNoBackupOfNone", events::InNoBackupOfNone{.where = kAnn},
     "\tThis property is in no backup of this account.\n"},
    {"HousekeepingAdminUnavailable", events::HousekeepingAdminUnavailable{.code = Code(0x80040605)}, ""},
};

class TextOfEachEvent : public ::testing::TestWithParam<TextCase> {};

// Every case is a run of a single event, so it shows the event's own line breaks and indentation;
// how events follow one another is left to the delete run below.
TEST_P(TextOfEachEvent, PrintsTheLinesOfTheOperations) {
  EXPECT_EQ(Text({GetParam().event}), GetParam().text);
}

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Steps, TextOfEachEvent, ::testing::ValuesIn(kSteps), kCaseName);
INSTANTIATE_TEST_SUITE_P(ProfileOutcomes, TextOfEachEvent, ::testing::ValuesIn(kProfileOutcomes), kCaseName);
INSTANTIATE_TEST_SUITE_P(AccountOutcomes, TextOfEachEvent, ::testing::ValuesIn(kAccountOutcomes), kCaseName);
INSTANTIATE_TEST_SUITE_P(NothingToExamine, TextOfEachEvent, ::testing::ValuesIn(kNothingToExamine),
                         kCaseName);

// A kind added to the table has its text stated here too, silence included.
TEST(TextReport, EveryKindOfTheTableHasACase) {
  std::vector<RunEvent> covered;
  for (const auto* cases : {&kSteps, &kProfileOutcomes, &kAccountOutcomes, &kNothingToExamine}) {
    for (const TextCase& c : *cases) covered.push_back(c.event);
  }
  EXPECT_EQ(KindsMissingFrom(covered), std::vector<const char*>{});
}

// Each kind prints with its payload at its defaults (no value, no name), and the text goes to
// the printer as text: the stream is never switched to binary, as the CSV's is.
TEST(TextReport, EveryKindAtItsDefaultsPrintsAsText) {
  CapturedPrinter out;
  TextReport text(out.printer);
  // All the kinds go through one report, and the stream's mode is looked at once at the end. The
  // text is not compared here; what is asked of each kind is that Report gets through it even when
  // the payload holds no value to print.
  for (const RunEvent& event : OneEventOfEachKind()) text.Report(event);
  EXPECT_FALSE(out.stream.binary);
}

// A delete run of one profile as the operations report it: the end-to-end tests' bytes.
TEST(TextReport, ADeleteRunLineForLine) {
  const std::string text = Text({
      events::Banner{},
      events::ProfileStart{.profile = "Work"},
      events::PropertyHeader{.tag = 0x66000003},
      events::BackupStart{.profile = "Work"},
      events::BackedUp{.profile = "Work", .backup = "Work-KorvaneBackup-<stamp>"},
      events::DeleteAnnounced{},
      events::WalkStart{},
      events::AccountStart{.account = "Mailbox - Ann"},
      events::LocatedToDelete{.value = &kLong},
      events::DeleteStarting{.value = &kLong},
      events::Deleted{.where = kAnn, .value = &kLong},
      events::AccountStart{.account = "Locked"},
      events::Unopened{.where = kAnn, .code = Code(0x80070005)},
      events::AccountStart{.account = "Broken"},
      events::NotExchange{.where = kAnn},
  });
  EXPECT_EQ(text, kBanner +
                      "Profile: Work\nProperty: 0x66000003\n"
                      "Backing up profile Work\nProfile backed up to Work-KorvaneBackup-<stamp>\n"
                      "\tDeleting Property\n\n"
                      "Examining account Mailbox - Ann\n\tLocated property\n" +
                      kLongLines + "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n" +
                      "Examining account Locked\nExamining account Broken\n"
                      "\tDoes not appear to be an Exchange account.\n");
}

}  // namespace
