// korvane.exe -k under Wine against the simulated provider: the newest backups of each profile
// examined are kept and the older ones deleted, oldest first; alone, or after a delete run.
// Bytes of the output, the journal, the store and the exit status.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/csv_rows.h"
#include "tests/support/status_run.h"
#include "tests/support/store_json.h"
#include "tests/support/text_mode_bytes.h"

namespace {

using nlohmann::json;

// Five backups of Work, oldest to newest.
const std::string kB1 = "Work-KorvaneBackup-2026-03-05-09:07:02";
// kB1 and kB2 share the minute 09:07 and differ in the seconds alone, 02 against 10, so an
// ordering that stopped at minutes could not tell them apart.
const std::string kB2 = "Work-KorvaneBackup-2026-03-05-09:07:10";
const std::string kB3 = "Work-KorvaneBackup-2026-03-10-08:00:00";
const std::string kB4 = "Work-KorvaneBackup-2026-10-01-00:00:00";
const std::string kB5 = "Work-KorvaneBackup-2026-11-01-00:00:00";

// The one account's section kUid1 holds Found(), the property that the -d runs delete by
// kFoundTag. Work is the default unless told otherwise, because a run given neither -p nor -a
// examines the default profile. Tests that move the flag to a backup pass false and name Work with
// -p.
json Work(bool isDefault = true) {
  json work = Profile("Work", {Exchange("Mailbox - Ann", kUid1)}, {{kUid1, Found()}});
  work["default"] = isDefault;
  return work;
}
// Home keeps its section under kUid2 and sets no default flag, so it is examined when a run takes
// every profile with -a.
json Home() { return Profile("Home", {Exchange("Mailbox - Home", kUid2)}, {{kUid2, Found()}}); }
// A backup as a delete run leaves it: the profile's services and sections under its own name.
json BackupNamed(const std::string& name) { return BackupCopy(Work(), name); }

// Expected text is written here with bare \n and passes through this once, just before it is
// compared with the captured bytes. The CSV expectations spell out \r\n themselves and do not use
// it.
std::string Text(const std::string& text) { return TextModeBytes(text); }
// Returned unconverted, so that several of these can be joined with other lines inside a single
// Text() call.
std::string Deleted(const std::string& backup) {
  return "Deleting backup " + backup + "\n\tSucceeded in deleting backup.\n";
}
// The code is the text as printed, not a number, so the same helper serves error codes and the
// success codes of a call that gave no object.
std::string DeleteFailed(const std::string& backup, const std::string& code) {
  return "Deleting backup " + backup + "\n\tFailed to delete backup. Error (" + code + ")\n";
}
// The result is the tail of the journal line and may carry more than a code: callers pass
// "0x80040111 fault" for an injected failure, or append " pending" for a profile in use.
std::string DeleteLine(const std::string& backup, const std::string& result = "0x00000000") {
  return "IProfAdmin::DeleteProfile # profile=\"" + backup + "\" flags=0x00000000 -> " + result;
}

// The table's row of a profile's backup.
std::string BackupRow(const std::string& outcome, const std::string& backup, const std::string& code = "",
                      const std::string& profile = "Work") {
  return profile + ",,," + outcome + ",," + code + "," + backup;
}
const std::string kNewBackupRow = BackupRow("backed-up", "Work-KorvaneBackup-<stamp>");
const std::string kAnnDeletedRow = "Work,Mailbox - Ann,0x66000003,deleted,42,,";

// The one read of the profile table, with the default-profile flag as its second column.
const std::string kTableQuery =
    "HrQueryAllRows table=IMAPITable# columns=0x3001001E,0x3D04000B restriction=null sort=null max=0 -> "
    "0x00000000";

class BackupHousekeeping : public StatusRunFixture {
 protected:
  // A -c run, its output the table without the byte order mark and the identity's columns, which
  // are checked in every row.
  StatusRun RunTable(const std::vector<std::string>& arguments, bool callerChecksErrors = false) const {
    RunWindow window;
    window.started = UtcNow();
    StatusRun run = RunWithStatus(arguments, ExpectedTable::OfATableRun(), callerChecksErrors);
    window.ended = UtcNow();
    std::vector<CsvRow> rows;
    std::string table;
    EXPECT_TRUE(TableWithoutIdentity(run.output, ExpectedIdentity(ToolPath()), window, &rows, &table));
    run.output = table;
    return run;
  }

  // The names come in the order of the store, so a comparison checks both which profiles are left
  // and that the survivors have not moved.
  std::vector<std::string> StoredNames() const {
    std::vector<std::string> names;
    // Held in a local for the whole loop. Looping straight over a member of a temporary would
    // leave the reference dangling in C++ before C++23.
    const json store = ReadStore();
    for (const json& profile : store["profiles"]) names.push_back(profile["name"]);
    return names;
  }
};

// --- Which backups go ---------------------------------------------------------------------

TEST_F(BackupHousekeeping, FiveBackupsKeepTwoDeletesTheOldestThreeOldestFirst) {
  // Table order is neither time order nor text order.
  WriteStore(Store({BackupNamed(kB3), Work(), BackupNamed(kB5), BackupNamed(kB1), Home(), BackupNamed(kB4),
                    BackupNamed(kB2)}));
  const StatusRun run = RunWithStatus(
      {"-k", "2"},
      {BackupRow("backup-deleted", kB1), BackupRow("backup-deleted", kB2), BackupRow("backup-deleted", kB3)});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nBackups of this profile: 5\n" + Deleted(kB1) +
                             Deleted(kB2) + Deleted(kB3) + "Backups kept: 2\n"));
  // The default-profile lookup, then the one read of the table, given back before the first
  // delete; the profile itself is never opened.
  EXPECT_EQ(
      run.journal,
      (Lines{
          "MAPIInitialize init=null -> 0x00000000",
          "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#",
          "IProfAdmin::GetProfileTable # flags=0x00000000 -> 0x00000000 out=IMAPITable#",
          "HrQueryAllRows table=IMAPITable# columns=0x3001001E,0x3D04000B "
          "restriction=property(eq,0x3D04000B,0x3D04000B=1) sort=null max=0 -> 0x00000000 rows=1 out=buffer#",
          "FreeProws buffer# rows=1",
          "IMAPITable::Release # refs=0",
          "IProfAdmin::Release # refs=0",
          "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#",
          "IProfAdmin::GetProfileTable # flags=0x00000000 -> 0x00000000 out=IMAPITable#",
          kTableQuery + " rows=7 out=buffer#",
          "FreeProws buffer# rows=7",
          "IMAPITable::Release # refs=0",
          "IProfAdmin::Release # refs=0",
          "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#",
          DeleteLine(kB1),
          DeleteLine(kB2),
          DeleteLine(kB3),
          "IProfAdmin::Release # refs=0",
          "MAPIUninitialize alive=0 buffers=0",
          "Unload alive=0 buffers=0"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work", kB5, "Home", kB4}));
}

TEST_F(BackupHousekeeping, KeepingNoneDeletesEveryBackup) {
  WriteStore(Store({Work(), BackupNamed(kB2), BackupNamed(kB1)}));
  const StatusRun run = RunWithStatus({"-p", "Work", "-k", "0"},
                                      {BackupRow("backup-deleted", kB1), BackupRow("backup-deleted", kB2)});
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nBackups of this profile: 2\n" + Deleted(kB1) +
                             Deleted(kB2) + "Backups kept: 0\n"));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work"}));
}

TEST_F(BackupHousekeeping, KeepingMoreThanThereAreDeletesNothing) {
  const json store = Store({Work(), BackupNamed(kB2), BackupNamed(kB1), BackupNamed(kB3)});
  WriteStore(store);
  const StatusRun run = RunWithStatus({"-p", "Work", "-k", "9999"}, {});
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nBackups of this profile: 3\nBackups kept: 3\n"));
  // Nothing to delete: no administration object beyond the table's read.
  EXPECT_EQ(Only(run.journal, {"MAPIAdminProfiles", "IProfAdmin::DeleteProfile"}),
            (Lines{"MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#"}));
  EXPECT_EQ(ReadStore(), store);
}

// A what-if deletes nothing, so it obtains no administration object beyond the table's read,
// whatever it would delete.
TEST_F(BackupHousekeeping, AWhatIfObtainsNoAdministrationToDelete) {
  const json store = Store({Work(), BackupNamed(kB2), BackupNamed(kB1), BackupNamed(kB3)});
  WriteStore(store);
  const StatusRun run =
      RunWithStatus({"-n", "-p", "Work", "-k", "1"},
                    {BackupRow("would-delete-backup", kB1), BackupRow("would-delete-backup", kB2)});
  EXPECT_EQ(run.output,
            Text(kBanner + "What if: nothing is changed.\nProfile: Work\nBackups of this profile: 3\n" +
                 "Deleting backup " + kB1 + "\n\tWould delete backup.\n" + "Deleting backup " + kB2 +
                 "\n\tWould delete backup.\nBackups kept: 1\n"));
  EXPECT_EQ(Only(run.journal, {"MAPIAdminProfiles", "IProfAdmin::DeleteProfile"}),
            (Lines{"MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#"}));
  EXPECT_EQ(ReadStore(), store);
}

TEST_F(BackupHousekeeping, NoBackupDeletesNothing) {
  WriteStore(Store({Work(), Home(), BackupNamed("Home-KorvaneBackup-2026-03-05-09:07:02")}));
  const StatusRun run = RunWithStatus({"-k", "0"}, {BackupRow("no-backup", "")});
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nNo backup of this profile found\n"));
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}), Lines{});
  EXPECT_EQ(StoredNames().size(), 3u);
}

TEST_F(BackupHousekeeping, ABackupThatIsTheDefaultProfileIsKept) {
  json defaultBackup = BackupNamed(kB2);
  defaultBackup["default"] = true;
  WriteStore(Store({Work(false), BackupNamed(kB3), defaultBackup, BackupNamed(kB1), BackupNamed(kB4)}));
  const StatusRun run = RunWithStatus({"-p", "Work", "-k", "1", "-e"}, {BackupRow("backup-deleted", kB1),
                                                                        BackupRow("backup-kept-default", kB2),
                                                                        BackupRow("backup-deleted", kB3)});
  EXPECT_EQ(run.status, 0u) << "a backup kept as the default is no failure";
  EXPECT_EQ(run.output,
            Text(kBanner + "Profile: Work\nBackups of this profile: 4\n" + Deleted(kB1) + "Keeping backup " +
                 kB2 + ": it is the default profile.\n" + Deleted(kB3) + "Backups kept: 2\n"));
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}), (Lines{DeleteLine(kB1), DeleteLine(kB3)}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work", kB2, kB4}));
}

TEST_F(BackupHousekeeping, OnlyTheProfilesOwnBackupsAreTouched) {
  const std::vector<std::string> others = {
      "Work-KorvaneBackup-2027-1-1-0:0:0",  // a stamp that does not read back the same
      "Work-KorvaneBackup-2026-03-05-09:07:02 old",
      "Work-KorvaneBackup-old",
      "Work-KorvaneBackup-",
      "Work2-KorvaneBackup-2026-03-05-09:07:02",
      "Home-KorvaneBackup-2026-03-05-09:07:02",
      "Home",
  };
  std::vector<json> profiles = {Work()};
  for (const std::string& name : others) profiles.push_back(BackupNamed(name));
  profiles.push_back(BackupNamed(kB3));
  // A backup of the name in another case is the profile's, as the platform compares names.
  const std::string otherCase = "work-KorvaneBackup-2026-03-05-09:07:02";
  profiles.push_back(BackupNamed(otherCase));
  WriteStore(Store(profiles));
  const StatusRun run =
      RunWithStatus({"-k", "0"}, {BackupRow("backup-deleted", otherCase), BackupRow("backup-deleted", kB3)});
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nBackups of this profile: 2\n" + Deleted(otherCase) +
                             Deleted(kB3) + "Backups kept: 0\n"));
  std::vector<std::string> left = {"Work"};
  left.insert(left.end(), others.begin(), others.end());
  EXPECT_EQ(StoredNames(), left);
}

// A profile that the table does not hold is said so, and its backups are left as they are.
TEST_F(BackupHousekeeping, TheBackupsOfAProfileThatNoLongerExists) {
  const json store = Store({Work(), BackupNamed("Gone-KorvaneBackup-2026-03-05-09:07:02"),
                            BackupNamed("Gone-KorvaneBackup-2026-04-05-09:07:02")});
  WriteStore(store);
  const StatusRun run = RunWithStatus({"-p", "Gone", "-k", "1", "-e"}, {"Gone,,,no-profile,,,"}, true);
  EXPECT_EQ(run.status, 3u);
  EXPECT_EQ(run.output, Text(kBanner + "No profile named Gone found\n"));
  EXPECT_EQ(run.errors, Text("korvane: no profile is named \"Gone\"\n"));
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::AdminServices", "IProfAdmin::DeleteProfile"}), Lines{})
      << "the profile is not opened";
  EXPECT_EQ(ReadStore(), store);
}

TEST_F(BackupHousekeeping, ABackupInUseIsDeletedAsFarAsTheToolCanTell) {
  json inUse = BackupNamed(kB1);
  inUse["inUse"] = true;
  WriteStore(Store({Work(), inUse, BackupNamed(kB2)}));
  const StatusRun run = RunWithStatus({"-k", "1", "-e"}, {BackupRow("backup-deleted", kB1)});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nBackups of this profile: 2\n" + Deleted(kB1) +
                             "Backups kept: 1\n"));
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}), (Lines{DeleteLine(kB1) + " pending"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work", kB2}));
}

// --- Failures -------------------------------------------------------------------------------

TEST_F(BackupHousekeeping, ADeleteFailingForOneOfThree) {
  const json store =
      Store({Work(), BackupNamed(kB3), BackupNamed(kB1), BackupNamed(kB2)},
            {Fault("IProfAdmin::DeleteProfile", {{"occurrence", 2}, {"result", "0x80040111"}})});
  const std::string expected = Text(kBanner + "Profile: Work\nBackups of this profile: 3\n" + Deleted(kB1) +
                                    DeleteFailed(kB2, "0x80040111") + Deleted(kB3) + "Backups kept: 1\n");
  for (const bool outcome : {false, true}) {
    WriteStore(store);
    std::vector<std::string> arguments = {"-k", "0"};
    if (outcome) arguments.push_back("-e");
    const StatusRun run = RunWithStatus(
        arguments, {BackupRow("backup-deleted", kB1), BackupRow("backup-delete-failed", kB2, "0x80040111"),
                    BackupRow("backup-deleted", kB3)});
    EXPECT_EQ(run.status, outcome ? 2u : 0u);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}),
              (Lines{DeleteLine(kB1), DeleteLine(kB2, "0x80040111 fault"), DeleteLine(kB3)}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work", kB2}));
  }
}

// One step of reading the profile table is made to fail in each case. The same code is expected in
// two places, the Code column of the CSV row and the standard error line, which also names the
// code where the tool has a name for it.
struct UnreadCase {
  const char* name;
  json fault;
  const char* code;    // the CSV row's
  const char* reason;  // the standard error line's name and code
};

// GoogleTest finds this through the type's namespace, so it must stay in the same one. Without it
// a failing case would be printed as the raw bytes of the struct.
void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class UnreadableTable : public BackupHousekeeping, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadableTable, NoBackupFoundAndNothingDeleted) {
  const UnreadCase& c = GetParam();
  WriteStore(Store({Work(), BackupNamed(kB1), BackupNamed(kB2)}, {c.fault}));
  const StatusRun run =
      RunWithStatus({"-p", "Work", "-k", "0", "-e"}, {BackupRow("no-backup", "", c.code)}, true);
  EXPECT_EQ(run.status, 2u);
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nNo backup of this profile found\n"));
  EXPECT_EQ(run.errors,
            Text("korvane: the profile table could not be read (" + std::string(c.reason) + ")\n"));
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}), Lines{});
  EXPECT_EQ(StoredNames().size(), 3u);

  const StatusRun csv = RunTable({"-p", "Work", "-k", "0", "-c"}, true);
  EXPECT_EQ(csv.errors, run.errors);
  EXPECT_EQ(csv.status, 0u);
  EXPECT_EQ(csv.output, "Profile,Account,Tag,Outcome,Value,Code,Backup\r\nWork,,,no-backup,," +
                            std::string(c.code) + ",\r\n");
}

// The cases follow the order in which the table is reached: the administration object, the table,
// its rows. Each has a code of its own, so the code reported shows which step it came from. With
// -p there is no default-profile lookup for the fault to hit first.
INSTANTIATE_TEST_SUITE_P(
    Steps, UnreadableTable,
    ::testing::Values(UnreadCase{"Administration", Fault("MAPIAdminProfiles", {{"result", "0x80040111"}}),
                                 "0x80040111", "MAPI_E_LOGON_FAILED 0x80040111"},
                      UnreadCase{"ProfileTable",
                                 Fault("IProfAdmin::GetProfileTable", {{"result", "0x80040112"}}),
                                 "0x80040112", "code 0x80040112"},
                      UnreadCase{"Query", Fault("HrQueryAllRows", {{"result", "0x80040113"}}), "0x80040113",
                                 "MAPI_E_USER_CANCEL 0x80040113"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoAdministrationCase {
  const char* name;
  json answer;       // MAPIAdminProfiles' answer for the deletes, without an object
  const char* code;  // the code each deletion fails with: that call's own
  const char* line;  // its journal line
  const char* said;  // what standard error's line ends with: the code, where one goes with it
};

void PrintTo(const NoAdministrationCase& c, std::ostream* os) { *os << c.name; }

class NoAdministrationForTheDeletes : public BackupHousekeeping,
                                      public ::testing::WithParamInterface<NoAdministrationCase> {};

TEST_P(NoAdministrationForTheDeletes, EachFailsWithThatCallsCodeAndBothBackupsStay) {
  const NoAdministrationCase& c = GetParam();
  // MAPIAdminProfiles occurrence 2 is the one for the deletes (1 is the table's read).
  json answer = c.answer;
  answer["occurrence"] = 2;
  WriteStore(Store({Work(), BackupNamed(kB1), BackupNamed(kB2)}, {Fault("MAPIAdminProfiles", answer)}));
  const StatusRun run = RunWithStatus(
      {"-p", "Work", "-k", "0", "-e"},
      {BackupRow("backup-delete-failed", kB1, c.code), BackupRow("backup-delete-failed", kB2, c.code)}, true);
  EXPECT_EQ(run.status, 2u);
  EXPECT_EQ(run.errors,
            Text(std::string("korvane: the profile administration could not be opened for the housekeeping") +
                 c.said + "\n"));
  EXPECT_EQ(run.output, Text(kBanner + "Profile: Work\nBackups of this profile: 2\n" +
                             DeleteFailed(kB1, c.code) + DeleteFailed(kB2, c.code) + "Backups kept: 2\n"));
  EXPECT_EQ(Only(run.journal, {"MAPIAdminProfiles", "IProfAdmin::DeleteProfile"}),
            (Lines{"MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#", c.line}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work", kB1, kB2}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NoAdministrationForTheDeletes,
    ::testing::Values(NoAdministrationCase{"Refused",
                                           {{"result", "0x80040111"}},
                                           "0x80040111",
                                           "MAPIAdminProfiles flags=0x00000000 -> 0x80040111 out=null fault",
                                           " (MAPI_E_LOGON_FAILED 0x80040111)"},
                      NoAdministrationCase{"SucceedingWithoutAnObject",
                                           {{"noObject", true}},
                                           "0x00000000",
                                           "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=null fault",
                                           ""},
                      // A success code of its own, so that the code comes from the call.
                      NoAdministrationCase{"WarningWithoutAnObject",
                                           {{"result", "0x00040380"}, {"noObject", true}},
                                           "0x00040380",
                                           "MAPIAdminProfiles flags=0x00000000 -> 0x00040380 out=null fault",
                                           " (code 0x00040380)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AllDefaultCase {
  const char* name;
  std::vector<bool> defaults;  // of kB1 and kB2, oldest first
  std::string keep;
  std::string kept;               // the lines between the count and the total kept
  std::vector<std::string> rows;  // and the table's
};

void PrintTo(const AllDefaultCase& c, std::ostream* os) { *os << c.name; }

class EveryBackupPastTheCountIsTheDefault : public BackupHousekeeping,
                                            public ::testing::WithParamInterface<AllDefaultCase> {};

TEST_P(EveryBackupPastTheCountIsTheDefault, NoAdministrationIsObtainedForTheDeletes) {
  const AllDefaultCase& c = GetParam();
  json b1 = BackupNamed(kB1);
  json b2 = BackupNamed(kB2);
  b1["default"] = c.defaults[0];
  b2["default"] = c.defaults[1];
  const json store = Store({Work(false), b2, b1});
  WriteStore(store);
  const StatusRun run = RunWithStatus({"-p", "Work", "-k", c.keep, "-e"}, c.rows);
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.output,
            Text(kBanner + "Profile: Work\nBackups of this profile: 2\n" + c.kept + "Backups kept: 2\n"));
  // The table's read is the only administration object of the run.
  EXPECT_EQ(Only(run.journal, {"MAPIAdminProfiles", "IProfAdmin::DeleteProfile"}),
            (Lines{"MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#"}));
  EXPECT_EQ(ReadStore(), store);
}

// Built from kB1 at start-up. Globals of one file are initialized in the order they are defined,
// so this has to stay below the backup names.
const std::string kKeptDefault1 = "Keeping backup " + kB1 + ": it is the default profile.\n";
const std::string kKeptDefault2 = "Keeping backup " + kB2 + ": it is the default profile.\n";

INSTANTIATE_TEST_SUITE_P(
    Backups, EveryBackupPastTheCountIsTheDefault,
    ::testing::Values(
        AllDefaultCase{
            "TheOldestPastOne", {true, false}, "1", kKeptDefault1, {BackupRow("backup-kept-default", kB1)}},
        AllDefaultCase{"BothPastNone",
                       {true, true},
                       "0",
                       kKeptDefault1 + kKeptDefault2,
                       {BackupRow("backup-kept-default", kB1), BackupRow("backup-kept-default", kB2)}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- After a delete run ---------------------------------------------------------------------

const std::string kDeleteRun =
    kBanner +
    "Profile: Work\nProperty: 0x66000003\nBacking up profile Work\n"
    "Profile backed up to <stamp>\n\tDeleting Property\n\n"
    "Examining account Mailbox - Ann\n\tLocated property\n\t\tProperty tag: 0x66000003\n\t\tValue: 42\n"
    "\t\tAlternate value: 0x2A\n\n\tDeleting Property\n\t\tSucceeded in deleting property.\n";

TEST_F(BackupHousekeeping, AfterADeleteTheNewBackupIsOneOfThoseKept) {
  WriteStore(Store({Work(), BackupNamed(kB2), BackupNamed(kB1), BackupNamed(kB3)}));
  const StatusRun run = RunWithStatus(
      {"-d", "-k", "2", kFoundTag, "-e"},
      {kNewBackupRow, kAnnDeletedRow, BackupRow("backup-deleted", kB1), BackupRow("backup-deleted", kB2)});
  EXPECT_EQ(run.status, 0u);
  const std::vector<std::string> names = StoredNames();
  ASSERT_EQ(names.size(), 3u);
  const std::string made = names[2];
  EXPECT_EQ(names, (std::vector<std::string>{"Work", kB3, made}));
  std::string expected = kDeleteRun;
  expected.replace(expected.find("<stamp>"), 7, made);
  EXPECT_EQ(run.output, Text(expected + "\nBackups of this profile: 4\n" + Deleted(kB1) + Deleted(kB2) +
                             "Backups kept: 2\n"));
  // The table is read once, after the backup was made, and only for the housekeeping.
  EXPECT_EQ(Only(run.journal, {"HrQueryAllRows"}).size(), 5u)
      << "the lookup, the services for the look, for the delete and for the accounts that lack the property "
         "after it, the housekeeping";
  EXPECT_EQ(Only(run.journal, {kTableQuery}).size(), 1u);
}

TEST_F(BackupHousekeeping, TheNewBackupIsKeptWhateverTheClockSays) {
  // Backups stamped after the run's own: the one it has just made is still kept.
  const std::string later = "Work-KorvaneBackup-2999-01-01-00:00:00";
  const std::string latest = "Work-KorvaneBackup-2999-02-01-00:00:00";
  WriteStore(Store({Work(), BackupNamed(later), BackupNamed(latest)}));
  const StatusRun run = RunWithStatus({"-d", "-k", "2", kFoundTag},
                                      {kNewBackupRow, kAnnDeletedRow, BackupRow("backup-deleted", later)});
  const std::vector<std::string> names = StoredNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names, (std::vector<std::string>{"Work", latest, names[2]}));
  EXPECT_NE(names[2].find("Work-KorvaneBackup-"), std::string::npos);
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}), (Lines{DeleteLine(later)}));
}

struct NoBackupCase {
  const char* name;
  json fault;
  std::string code;         // the backup-failed row's
  std::string backupLines;  // after "Backing up profile Work"
  std::string errors;       // on standard error
  bool force = false;       // -b: the delete goes ahead without the backup
};

void PrintTo(const NoBackupCase& c, std::ostream* os) { *os << c.name; }

class DeleteRunWithoutBackup : public BackupHousekeeping,
                               public ::testing::WithParamInterface<NoBackupCase> {};

TEST_P(DeleteRunWithoutBackup, LeavesTheBackupsAsTheyAre) {
  const NoBackupCase& c = GetParam();
  const json store = Store({Work(), BackupNamed(kB1), BackupNamed(kB2)}, {c.fault});
  const std::string located =
      "\nExamining account Mailbox - Ann\n\tLocated property\n"
      "\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n";
  const std::string expected =
      Text(kBanner + "Profile: Work\nProperty: 0x66000003\nBacking up profile Work\n" + c.backupLines +
           (c.force ? "\tDeleting Property\n" + located +
                          "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n"
                    : "\tNothing is deleted without a backup (-b deletes all the same).\n" + located) +
           "\nBackups left as they are: this run made no backup.\n");
  for (const bool outcome : {false, true}) {
    WriteStore(store);
    std::vector<std::string> arguments = {"-p", "Work", "-d", "-k", "1", kFoundTag};
    if (c.force) arguments.push_back("-b");
    if (outcome) arguments.push_back("-e");
    const StatusRun run =
        RunWithStatus(arguments,
                      {BackupRow("backup-failed", "", c.code),
                       c.force ? kAnnDeletedRow : "Work,Mailbox - Ann,0x66000003,located,42,,",
                       BackupRow("backups-untouched", "")},
                      true);
    EXPECT_EQ(run.status, outcome ? 2u : 0u);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.errors, Text(c.errors));
    EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}), Lines{});
    EXPECT_EQ(Only(run.journal, {"IProfSect::DeleteProps"}).size(), c.force ? 1u : 0u);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work", kB1, kB2}));
    EXPECT_EQ(ReadStore()["profiles"][0]["sections"][kUid1]["properties"],
              c.force ? json::array() : Found()["properties"]);
  }
}

// Neither text ends the line: the cases append the code in parentheses if a call failed with one,
// or just the newline if the call succeeded without giving an object.
const std::string kWithheld = "korvane: the profile \"Work\" could not be backed up, so nothing is deleted";
const std::string kForced = "korvane: the property is deleted without a backup of the profile";

INSTANTIATE_TEST_SUITE_P(
    Backups, DeleteRunWithoutBackup,
    ::testing::Values(NoBackupCase{"CopyRefused",
                                   Fault("IProfAdmin::CopyProfile", {{"result", "0x80040111"}}), "0x80040111",
                                   "Profile backup failed 0x80040111\n",
                                   kWithheld + " (MAPI_E_LOGON_FAILED 0x80040111)\n"},
                      NoBackupCase{"CopyRefusedForced",
                                   Fault("IProfAdmin::CopyProfile", {{"result", "0x80040111"}}), "0x80040111",
                                   "Profile backup failed 0x80040111\n",
                                   kForced + " (MAPI_E_LOGON_FAILED 0x80040111)\n", true},
                      // Occurrence 3 is the backup's (1 is the read of the table that spells the
                      // profile, 2 the look's; with -p there is no lookup).
                      NoBackupCase{"NoAdministrationObject",
                                   Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"noObject", true}}),
                                   "0x00000000", "", kWithheld + "\n"},
                      NoBackupCase{"NoAdministrationObjectForced",
                                   Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"noObject", true}}),
                                   "0x00000000", "", kForced + "\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Every profile --------------------------------------------------------------------------

const std::string kH1 = "Home-KorvaneBackup-2026-01-01-00:00:00";
const std::string kH2 = "Home-KorvaneBackup-2026-02-01-00:00:00";

TEST_F(BackupHousekeeping, EveryProfileWithItsOwnBackups) {
  WriteStore(Store({Work(), BackupNamed(kH2), Home(), BackupNamed(kB2), Profile("Empty", {}, json::object()),
                    BackupNamed(kB1), BackupNamed(kH1)}));
  const StatusRun run = RunWithStatus({"-a", "-k", "1", "-e"}, {BackupRow("backup-deleted", kB1),
                                                                BackupRow("backup-deleted", kH1, "", "Home"),
                                                                BackupRow("no-backup", "", "", "Empty")});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.output,
            Text(kBanner + "Profile: Work\nBackups of this profile: 2\n" + Deleted(kB1) +
                 "Backups kept: 1\n\n" + "Profile: Home\nBackups of this profile: 2\n" + Deleted(kH1) +
                 "Backups kept: 1\n\n" + "Profile: Empty\nNo backup of this profile found\n"));
  // One read of the table for the whole run; the backups are never examined as profiles.
  EXPECT_EQ(Only(run.journal, {"HrQueryAllRows"}), (Lines{kTableQuery + " rows=7 out=buffer#"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Work", kH2, "Home", kB2, "Empty"}));
}

TEST_F(BackupHousekeeping, EveryProfileAfterADelete) {
  WriteStore(Store({Work(), Home(), BackupNamed(kB1), BackupNamed(kH1), BackupNamed(kH2)}));
  const StatusRun run = RunWithStatus(
      {"-a", "-d", "-k", "1", kFoundTag, "-e"},
      {kNewBackupRow, kAnnDeletedRow, BackupRow("backup-deleted", kB1),
       BackupRow("backed-up", "Home-KorvaneBackup-<stamp>", "", "Home"),
       "Home,Mailbox - Home,0x66000003,deleted,42,,", BackupRow("backup-deleted", kH1, "", "Home"),
       BackupRow("backup-deleted", kH2, "", "Home")});
  EXPECT_EQ(run.status, 0u);
  const std::vector<std::string> names = StoredNames();
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Work");
  EXPECT_EQ(names[1], "Home");
  EXPECT_EQ(WithoutStamp(names[2]), "Work-KorvaneBackup-<stamp>");
  EXPECT_EQ(WithoutStamp(names[3]), "Home-KorvaneBackup-<stamp>");
  const std::string output = WithoutStamp(run.output);
  EXPECT_NE(output.find(Text("\n\nBackups of this profile: 2\nDeleting backup Work-KorvaneBackup-<stamp>\n"
                             "\tSucceeded in deleting backup.\nBackups kept: 1\n\nProfile: Home\n")),
            std::string::npos)
      << output;
  EXPECT_NE(output.find(Text("\n\nBackups of this profile: 3\n" + WithoutStamp(Deleted(kH1) + Deleted(kH2)) +
                             "Backups kept: 1\n")),
            std::string::npos)
      << output;
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::DeleteProfile"}),
            (Lines{DeleteLine(kB1), DeleteLine(kH1), DeleteLine(kH2)}));
  // The table's one read, before the first backup; each new backup is added to it.
  EXPECT_EQ(Only(run.journal, {kTableQuery}).size(), 1u);
}

// --- Rows and usage --------------------------------------------------------------------

TEST_F(BackupHousekeeping, CsvRows) {
  json defaultBackup = BackupNamed(kB2);
  defaultBackup["default"] = true;
  WriteStore(Store({Work(false), BackupNamed(kB1), defaultBackup, BackupNamed(kB3), BackupNamed(kB4),
                    Profile("Empty", {}, json::object())},
                   {Fault("IProfAdmin::DeleteProfile", {{"occurrence", 2}, {"result", "0x80040111"}})}));
  const StatusRun run = RunTable({"-a", "-c", "-k", "1"});
  EXPECT_EQ(run.output,
            "Profile,Account,Tag,Outcome,Value,Code,Backup\r\n"
            "Work,,,backup-deleted,,," +
                kB1 +
                "\r\n"
                "Work,,,backup-kept-default,,," +
                kB2 +
                "\r\n"
                "Work,,,backup-delete-failed,,0x80040111," +
                kB3 +
                "\r\n"
                "Empty,,,no-backup,,,\r\n");

  // Without the backup the account is only examined; forced, the property is deleted. The backups
  // are left as they are either way.
  struct Untouched {
    bool force;
    std::string errors;
    std::string accountRow;
  };
  const std::vector<Untouched> cases = {
      {false, kWithheld + " (MAPI_E_LOGON_FAILED 0x80040111)\n",
       "Work,Mailbox - Ann,0x66000003,located,42,,\r\n"},
      {true, kForced + " (MAPI_E_LOGON_FAILED 0x80040111)\n",
       "Work,Mailbox - Ann,0x66000003,deleted,42,,\r\n"},
  };
  for (const Untouched& c : cases) {
    SCOPED_TRACE(c.force ? "-b" : "not forced");
    WriteStore(
        Store({Work(), BackupNamed(kB1)}, {Fault("IProfAdmin::CopyProfile", {{"result", "0x80040111"}})}));
    std::vector<std::string> arguments = {"-c", "-d", "-k", "1", kFoundTag};
    if (c.force) arguments.push_back("-b");
    const StatusRun untouched = RunTable(arguments, true);
    EXPECT_EQ(untouched.errors, Text(c.errors));
    EXPECT_EQ(untouched.output,
              "Profile,Account,Tag,Outcome,Value,Code,Backup\r\n"
              "Work,,,backup-failed,,0x80040111,\r\n" +
                  c.accountRow + "Work,,,backups-untouched,,,\r\n");
  }
}

}  // namespace
