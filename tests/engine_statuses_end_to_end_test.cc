// What a management engine reads of korvane.exe under Wine: a refused argument list fails (status
// 2, the synopsis, or a table of its one row with -c); no default profile among profiles, no mail
// client and a restore with nothing to restore each have an outcome of their own, as text, as CSV
// and as the line per profile (-q); a detection over 30 accounts fits the engine's 2 KB; and the
// failures that standard error did not say are said. Bytes of the output, standard error, the
// status and the journal.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/csv_rows.h"
#include "tests/support/expected_text.h"
#include "tests/support/status_run.h"
#include "tests/support/store_json.h"
#include "tests/support/text_mode_bytes.h"

namespace {

using nlohmann::json;

const CsvRow kHeader = {"Profile", "Account", "Tag", "Outcome", "Value", "Code", "Backup"};
constexpr char kBackupName[] = "Work-KorvaneBackup-2026-03-05-09:07:02";

json Missing() { return SectionWith({Property("0x66010003", 1)}); }

json Work(const json& sectionA, const json& sectionB, bool isDefault = true) {
  json work = Profile("Work", {Exchange("Mailbox - Ann", kUid1), Exchange("Mailbox - Desk", kUid2)},
                      {{kUid1, sectionA}, {kUid2, sectionB}});
  work["default"] = isDefault;
  return work;
}
json Home() { return Profile("Home", {Exchange("Mailbox - Home", kUid1)}, {{kUid1, Found()}}); }

class EngineStatuses : public StatusRunFixture {
 protected:
  // A run with -c last: the table's rows without the identity columns, checked against this
  // machine's.
  std::vector<CsvRow> TableOf(const std::vector<std::string>& arguments, DWORD status,
                              const std::string& errors) {
    std::vector<std::string> withTable = arguments;
    withTable.push_back("-c");
    RunWindow window;
    window.started = UtcNow();
    const StatusRun run = RunWithStatus(withTable, ExpectedTable::OfATableRun(), true);
    window.ended = UtcNow();
    EXPECT_EQ(run.status, status) << ::testing::PrintToString(withTable);
    EXPECT_EQ(run.errors, TextModeBytes(errors)) << ::testing::PrintToString(withTable);
    std::vector<CsvRow> rows;
    EXPECT_TRUE(TableWithoutIdentity(run.output, ExpectedIdentity(ToolPath()), window, &rows));
    return rows;
  }

  // The text run, the same with -e, and the line per profile with -e: the output of each, the
  // one standard error of them all, the status of the runs with -e; the table of the text runs'
  // -c twins.
  void CheckEveryForm(const std::vector<std::string>& arguments, const std::string& text,
                      const std::string& quiet, DWORD status, const std::string& errors,
                      const ExpectedTable& table) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const json store = ReadStore();
    const StatusRun plain = RunWithStatus(arguments, table, true);
    EXPECT_EQ(plain.status, 0u);
    EXPECT_EQ(plain.output, TextModeBytes(text));
    EXPECT_EQ(plain.errors, TextModeBytes(errors));

    std::vector<std::string> outcome = arguments;
    outcome.push_back("-e");
    WriteStore(store);
    const StatusRun told = RunWithStatus(outcome, table, true);
    EXPECT_EQ(told.status, status);
    EXPECT_EQ(told.output, TextModeBytes(text));
    EXPECT_EQ(told.errors, TextModeBytes(errors));

    std::vector<std::string> quietOutcome = outcome;
    quietOutcome.push_back("-q");
    WriteStore(store);
    const StatusRun line = RunWithStatus(quietOutcome, ExpectedTable::OfATableRun(), true);
    EXPECT_EQ(line.status, status);
    EXPECT_EQ(line.output, TextModeBytes(quiet));
    EXPECT_EQ(line.errors, TextModeBytes(errors));
    // The same calls as the text run's.
    EXPECT_EQ(line.journal, told.journal);
  }
};

// --- A refused argument list fails ---------------------------------------------------------

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string mistake;  // standard error's line, without "korvane: "
  std::string row;      // the table's one row
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedArguments : public EngineStatuses, public ::testing::WithParamInterface<RefusedCase> {};

// With and without -e the status is 2; standard output holds the synopsis, or with -c standing as a
// switch the table of the one usage-error row; nothing is started.
TEST_P(RefusedArguments, FailWithTheSynopsisOrTheirRow) {
  const RefusedCase& c = GetParam();
  WriteStore(Store({Work(Found(), Missing())}));
  const std::string line = "korvane: " + c.mistake + "\n";
  for (const bool outcome : {false, true}) {
    std::vector<std::string> arguments = c.arguments;
    if (outcome) arguments.insert(arguments.begin(), "-e");
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const StatusRun text = RunWithStatus(arguments, ExpectedTable{c.row}, true);
    EXPECT_EQ(text.status, 2u);
    EXPECT_EQ(text.output, TextModeBytes(kSynopsis));
    EXPECT_EQ(text.errors, TextModeBytes(line));
    EXPECT_EQ(text.journal, Lines{}) << "the provider was called";

    EXPECT_EQ(TableOf(arguments, 2, line),
              (std::vector<CsvRow>{kHeader, {"", "", "", "usage-error", c.mistake, "", ""}}));
    EXPECT_EQ(JournalLines(), std::vector<std::string>{}) << "the provider was called";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RefusedArguments,
    ::testing::Values(
        RefusedCase{
            "ATypoOfTheTag",
            {"-d", "6620001EE"},
            "\"6620001EE\" is not a property tag: one to eight hexadecimal digits, with or without 0x",
            ",,,usage-error,\"\"\"6620001EE\"\" is not a property tag: one to eight hexadecimal digits, with "
            "or "
            "without 0x\",,"},
        RefusedCase{"AMistypedOutcomeSwitch",
                    {"-exit", "6620001E"},
                    "\"-exit\" is not a switch of this tool",
                    ",,,usage-error,\"\"\"-exit\"\" is not a switch of this tool\",,"},
        RefusedCase{"AnOutcomeSwitchWithADigit",
                    {"-e1", "6620001E"},
                    "\"-e1\" is not a switch of this tool",
                    ",,,usage-error,\"\"\"-e1\"\" is not a switch of this tool\",,"},
        RefusedCase{"AWordOfAnotherTool",
                    {"-a", "-dryrun", "6620001E"},
                    "\"-dryrun\" is not a switch of this tool",
                    ",,,usage-error,\"\"\"-dryrun\"\" is not a switch of this tool\",,"},
        RefusedCase{"NoTag", {}, "no property tag was given", ",,,usage-error,no property tag was given,,"},
        RefusedCase{"ACombination",
                    {"-r", "-d", "6620001E"},
                    "-r cannot be given with -d",
                    ",,,usage-error,-r cannot be given with -d,,"},
        // The Value field quoted: a comma and quotes.
        RefusedCase{"AMistakeWithACommaAndQuotes",
                    {"1", "2"},
                    "two property tags were given, \"1\" and \"2\"",
                    ",,,usage-error,\"two property tags were given, \"\"1\"\" and \"\"2\"\"\",,"}),
    [](const auto& info) { return std::string(info.param.name); });

// -q with -c describes no run: the table of its row.
TEST_F(EngineStatuses, QuietWithTheTable) {
  WriteStore(Store({Work(Found(), Missing())}));
  const std::string mistake = "-q cannot be given with -c";
  EXPECT_EQ(TableOf({"-q", kFoundTag}, 2, "korvane: " + mistake + "\n"),
            (std::vector<CsvRow>{kHeader, {"", "", "", "usage-error", mistake, "", ""}}));
}

// -c as the argument of -p or -k is no switch: the synopsis, status 2. (The fixture takes any -c
// for the switch: these runs get no twin.)
TEST_F(EngineStatuses, ACsvWordTakenAsAnArgumentGivesTheSynopsis) {
  WriteStore(Store({Work(Found(), Missing())}));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-p", "-c"}, std::vector<std::string>{"-k", "-c"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const StatusRun run = RunWithStatus(arguments, ExpectedTable::OfATableRun(), true);
    EXPECT_EQ(run.status, 2u);
    EXPECT_EQ(run.output, TextModeBytes(kSynopsis));
  }
}

// Asked for, the whole usage text is no failure, with or without -e and -c.
TEST_F(EngineStatuses, TheUsageTextAskedForStillExitsZero) {
  WriteStore(Store({Work(Found(), Missing())}));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-?"}, std::vector<std::string>{"-e", "-?"},
        std::vector<std::string>{"-c", "-e", "-?", "-x"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const bool table = arguments.front() == "-c";
    const StatusRun run =
        RunWithStatus(arguments, table ? ExpectedTable::OfATableRun() : ExpectedTable::SameAsText());
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.output, TextModeBytes(kUsage));
  }
}

// --- No default profile among profiles ------------------------------------------------------

TEST_F(EngineStatuses, NoDefaultProfileAmongProfiles) {
  WriteStore(Store({Work(Found(), Missing(), false)}));
  CheckEveryForm({kFoundTag}, kBanner + "No default profile found\n", "no-default-profile\n", 2,
                 "korvane: the default profile lookup found no default profile among 1 profile\n",
                 {",,,no-default-profile,,,"});
  // Three of them, the backup among them.
  WriteStore(Store({Work(Found(), Missing(), false), Home(), BackupCopy(Home(), "Home-KorvaneBackup-x")}));
  CheckEveryForm({"-n", "-d", kFoundTag},
                 kBanner + "What if: nothing is changed.\nNo default profile found\n", "no-default-profile\n",
                 2, "korvane: the default profile lookup found no default profile among 3 profiles\n",
                 {",,,no-default-profile,,,"});
}

// An empty table is still "no profile", 3; so is a table whose recount fails, now said.
TEST_F(EngineStatuses, NoProfileStaysNothingToExamine) {
  WriteStore(Store({}));
  CheckEveryForm({kFoundTag}, kBanner + "No profile found\n", "no-profile\n", 3, "", {",,,no-profile,,,"});
  // Occurrence 1 is the default lookup's query, 2 the recount's.
  WriteStore(Store({Work(Found(), Missing(), false)},
                   {Fault("HrQueryAllRows", {{"occurrence", 2}, {"result", "0x8007000E"}})}));
  CheckEveryForm({kFoundTag}, kBanner + "No profile found\n", "no-profile\n", 3,
                 "korvane: the profile table could not be read (MAPI_E_NOT_ENOUGH_MEMORY 0x8007000E)\n",
                 {",,,no-profile,,,"});
}

// --- No mail client ---------------------------------------------------------------------------

const std::string kNoMailClient = kBanner + "No mail client is installed: nothing was examined.\n";

// Nothing registered: the loader finds the system directory's mapi32.dll alone, which it never
// calls.
TEST_F(EngineStatuses, NoMailClientRegistered) {
  UnregisterProvider();
  WriteStore(Store({Work(Found(), Missing())}));
  const std::string line =
      "korvane: no mail client with the messaging interface is installed (no messaging provider is "
      "registered)\n";
  CheckEveryForm({kFoundTag}, kNoMailClient, "no-mail-client\n", 3, line, {",,,no-mail-client,,,"});
  CheckEveryForm({"-a", "-d", kFoundTag}, kNoMailClient, "no-mail-client\n", 3, line,
                 {",,,no-mail-client,,,"});
  EXPECT_EQ(JournalLines(), std::vector<std::string>{}) << "the simulated provider was loaded";
}

std::string SystemDirectory() {
  char directory[MAX_PATH] = {};
  GetSystemDirectoryA(directory, MAX_PATH);
  return directory;
}

// The module Wine registers for its own mail client exports no MAPIInitialize: not a mail client
// of this interface.
TEST_F(EngineStatuses, AMailClientWithoutMapiInitialize) {
  const std::string module = SystemDirectory() + "\\winemapi.dll";
  RegisterProvider(module);
  WriteStore(Store({Work(Found(), Missing())}));
  CheckEveryForm({kFoundTag}, kNoMailClient, "no-mail-client\n", 3,
                 "korvane: no mail client with the messaging interface is installed (the registered one, " +
                     module + ", has no MAPIInitialize)\n",
                 {",,,no-mail-client,,,"});
}

// A provider whose MAPIInitialize fails is still a failure, 2, and the bitness is not named: it is
// of this build's.
TEST_F(EngineStatuses, AProviderThatCannotBeStarted) {
  WriteStore(Store({Work(Found(), Missing())}, {Fault("MAPIInitialize", {{"result", "0x80040605"}})}));
  CheckEveryForm({kFoundTag}, kBanner + "Error initializing MAPI. HRESULT = 0x80040605\n", "mapi-failed\n", 2,
                 "korvane: the messaging provider could not be started (MAPI_E_NOT_INITIALIZED 0x80040605)\n",
                 {",,,mapi-failed,,0x80040605,"});
}

// --- A restore with nothing to restore ---------------------------------------------------------

const std::string kRestoreHeader =
    kBanner + "Profile: Work\nProperty: 0x66000003\nNo backup of this profile found\n\n";
const std::string kPresent = "\tThe property is present; left as it is.\n";
const std::string kInNoBackup = "\tThis property is in no backup of this account.\n";

// Where the property was never deleted, the rollback and its what-if give 0; nothing is written,
// and the live sections are only read.
TEST_F(EngineStatuses, ARestoreOfACleanProfile) {
  WriteStore(Store({Work(Found(), Found())}));
  const std::string text = kRestoreHeader + "Examining account Mailbox - Ann\n" + kPresent +
                           "Examining account Mailbox - Desk\n" + kPresent;
  const ExpectedTable rows = {"Work,,,no-backup,,,", "Work,Mailbox - Ann,0x66000003,present,,,",
                              "Work,Mailbox - Desk,0x66000003,present,,,"};
  const json before = ReadStore();
  CheckEveryForm({"-r", kFoundTag}, text, "Work: 1 no-backup, 2 present\n", 0, "", rows);
  CheckEveryForm({"-n", "-r", kFoundTag},
                 kBanner + "What if: nothing is changed.\n" + text.substr(kBanner.size()),
                 "Work: 1 no-backup, 2 present\n", 0, "", rows);
  EXPECT_EQ(ReadStore(), before);
  const StatusRun run = RunWithStatus({"-r", kFoundTag}, rows);
  EXPECT_EQ(Only(run.journal, {"IProfSect::SetProps", "IProfSect::DeleteProps", "IProfAdmin::CopyProfile"}),
            Lines{});
  for (const std::string& open : Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection"})) {
    EXPECT_NE(open.find(" flags=0x00080000 "), std::string::npos) << open;
  }
}

// An account that lacks the property, which no backup can put back: 2, and standard error names
// the account; the what-if agrees.
TEST_F(EngineStatuses, ARestoreOfAProfileWhereAnAccountLacksTheProperty) {
  WriteStore(Store({Work(Found(), Missing())}));
  const std::string text = kRestoreHeader + "Examining account Mailbox - Ann\n" + kPresent +
                           "Examining account Mailbox - Desk\n" + kInNoBackup;
  const std::string line =
      "korvane: the property is missing from account \"Mailbox - Desk\" in profile \"Work\", and the profile "
      "has no backup\n";
  const ExpectedTable rows = {"Work,,,no-backup,,,", "Work,Mailbox - Ann,0x66000003,present,,,",
                              "Work,Mailbox - Desk,0x66000003,in-no-backup,,,"};
  CheckEveryForm({"-r", kFoundTag}, text, "Work: 1 no-backup, 1 present, 1 in-no-backup\n", 2, line, rows);
  CheckEveryForm({"-n", "-r", kFoundTag},
                 kBanner + "What if: nothing is changed.\n" + text.substr(kBanner.size()),
                 "Work: 1 no-backup, 1 present, 1 in-no-backup\n", 2, line, rows);
}

// Under -a a profile with a backup restores as before; one without examines its accounts.
TEST_F(EngineStatuses, ARestoreOfEveryProfile) {
  json work = Work(Missing(), Found());
  WriteStore(Store({work, Home(), BackupCopy(Work(Found(), Found()), kBackupName)}));
  const StatusRun run = RunWithStatus({"-a", "-r", "-e", "-q", kFoundTag}, ExpectedTable::OfATableRun());
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.output, TextModeBytes("Work: 1 restored, 1 present\nHome: 1 no-backup, 1 present\n"));
}

// --- One line per profile fits the console's window --------------------------------------------

// 30 accounts, one of whose sections cannot be opened: the line names it within 2 KB.
TEST_F(EngineStatuses, AThirtyAccountDetectionFitsInTwoKilobytes) {
  std::vector<json> services;
  json sections = json::object();
  for (int i = 0; i < 30; ++i) {
    char uid[33];
    std::snprintf(uid, sizeof uid, "%032X", i + 1);
    const std::string name = "Mailbox - Account " + std::to_string(i + 1);
    services.push_back(Exchange(name.c_str(), uid));
    sections[uid] = i % 3 == 0 ? Found() : Missing();
  }
  json work = Profile("Work", services, sections);
  work["default"] = true;
  std::vector<std::string> rows;
  for (int i = 0; i < 30; ++i) {
    const std::string account = "Work,Mailbox - Account " + std::to_string(i + 1) + ",0x66000003,";
    rows.push_back(account + (i == 29      ? "unopened,,0x80070005,"
                              : i % 3 == 0 ? "located,42,,"
                                           : "not-found,,,"));
  }
  rows.push_back("Home,Mailbox - Home,0x66000003,located,42,,");
  // The 32-bit build tries its internal opener after a refused open: refused too.
  WriteStore(
      Store({work, Home()},
            {Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 30}, {"result", "0x80070005"}}),
             Fault("ISectionOpener::OpenSection", {{"occurrence", 1}, {"result", "0x80070005"}})}));
  const StatusRun text = RunWithStatus({"-e", "-a", kFoundTag}, rows, true);
  EXPECT_GT(text.output.size(), 2048u) << "the text is not longer than the engine keeps";
  const StatusRun quiet = RunWithStatus({"-e", "-a", "-q", kFoundTag}, ExpectedTable::OfATableRun(), true);
  EXPECT_EQ(quiet.status, 2u);
  EXPECT_EQ(quiet.output, TextModeBytes("Work: 10 located, 19 not-found, 1 unopened\nHome: 1 located\n"));
  EXPECT_LE(quiet.output.size(), 2048u);
  EXPECT_EQ(quiet.errors, text.errors);
  EXPECT_EQ(
      quiet.errors,
      TextModeBytes("korvane: the Exchange Global Profile section of account \"Mailbox - Account 30\" in "
                    "profile \"Work\" could not be opened (MAPI_E_NO_ACCESS 0x80070005)\n"));
}

// --- Standard error says what it means ----------------------------------------------------------

// The housekeeping's own administration object: each backup that cannot go has its row, and the
// line says why.
TEST_F(EngineStatuses, TheHousekeepingWithoutItsAdministration) {
  // Occurrence 1 is the default lookup's, 2 the run's read of the table.
  WriteStore(Store({Work(Found(), Found()), BackupCopy(Work(Found(), Found()), kBackupName)},
                   {Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"result", "0x80040605"}})}));
  CheckEveryForm({"-k", "0"},
                 kBanner + std::string("Profile: Work\nBackups of this profile: 1\nDeleting backup ") +
                     kBackupName + "\n\tFailed to delete backup. Error (0x80040605)\nBackups kept: 1\n",
                 "Work: 1 backup-delete-failed\n", 2,
                 "korvane: the profile administration could not be opened for the housekeeping "
                 "(MAPI_E_NOT_INITIALIZED 0x80040605)\n",
                 {std::string("Work,,,backup-delete-failed,,0x80040605,") + kBackupName});
}

}  // namespace
