// korvane.exe -c under Wine against the simulated provider: the rows of the failures that the
// text report meets in silence, each with its code; the table's bytes where names and values
// hold line breaks, commas, quotes and blanks, non-ASCII bytes and Unicode text; and the run's
// identity at the end of every row. The fixture checks the table of every other run against the
// rows its test writes out.
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/csv_rows.h"
#include "tests/support/status_run.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

// The header without the identity's columns, which TableOf checks and takes away.
constexpr char kHeader[] = "Profile,Account,Tag,Outcome,Value,Code,Backup\r\n";
constexpr char kBackupName[] = "Work-KorvaneBackup-2026-03-05-09:07:02";

json Work(const json& section = Found()) {
  return DefaultProfile("Work", {Exchange("A", kUid1)}, {{kUid1, section}});
}
json BackupOfWork() { return BackupCopy(Work(), kBackupName); }
struct SilentCase {
  const char* name;
  json store;
  std::vector<std::string> arguments;  // -c added
  std::string rows;                    // after the header
  int errorLines = 1;                  // on standard error: none where the text says it all
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

// A -c run whose table's bytes the test compares: the identity's columns checked in every row,
// then taken away with the byte order mark.
class TableRunFixture : public StatusRunFixture {
 protected:
  struct TableRun {
    StatusRun run;
    std::string table;         // without the mark and the identity's columns
    std::vector<CsvRow> rows;  // the same, read
  };

  TableRun RunTable(const std::vector<std::string>& arguments, bool callerChecksErrors = false) const {
    TableRun table;
    RunWindow window;
    window.started = UtcNow();
    table.run = RunWithStatus(arguments, ExpectedTable::OfATableRun(), callerChecksErrors);
    window.ended = UtcNow();
    EXPECT_TRUE(TableWithoutIdentity(table.run.output, ExpectedIdentity(ToolPath()), window, &table.rows,
                                     &table.table));
    return table;
  }
};

class SilentFailure : public TableRunFixture, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentFailure, HasItsRowWithItsCode) {
  const SilentCase& c = GetParam();
  WriteStore(c.store);
  std::vector<std::string> arguments = c.arguments;
  arguments.push_back("-c");
  const TableRun table = RunTable(arguments, true);
  const StatusRun& run = table.run;
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(WithoutStamp(table.table), kHeader + c.rows);
  // Standard error says it too, in one line of its own (its words are the diagnostics' tests').
  if (c.errorLines > 0) {
    EXPECT_EQ(run.errors.rfind("korvane: ", 0), 0u) << run.errors;
  }
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), c.errorLines) << run.errors;
  bool faulted = c.store["faults"].empty();
  for (const std::string& line : run.journal) faulted = faulted || line.find(" fault") != std::string::npos;
  EXPECT_TRUE(faulted) << "the fault was not reached";
}

const std::vector<std::string> kLocate = {"-p", "Work", kFoundTag};

INSTANTIATE_TEST_SUITE_P(
    ProfileUnread, SilentFailure,
    ::testing::Values(
        SilentCase{"Administration",
                   Store({Work()}, {Fault("MAPIAdminProfiles", {{"result", "0x80040605"}})}), kLocate,
                   "Work,,,profile-unread,,0x80040605,\r\n"},
        SilentCase{"AdministrationWithoutObject",
                   Store({Work()}, {Fault("MAPIAdminProfiles", {{"noObject", true}})}), kLocate,
                   "Work,,,profile-unread,,0x00000000,\r\n"},
        SilentCase{"Services",
                   Store({Work()}, {Fault("IProfAdmin::AdminServices", {{"result", "0x8004010F"}})}), kLocate,
                   "Work,,,profile-unread,,0x8004010F,\r\n"},
        SilentCase{"ServicesWithoutObject",
                   Store({Work()}, {Fault("IProfAdmin::AdminServices", {{"noObject", true}})}), kLocate,
                   "Work,,,profile-unread,,0x00000000,\r\n"},
        SilentCase{
            "ServiceTable",
            Store({Work()}, {Fault("IMsgServiceAdmin::GetMsgServiceTable", {{"result", "0x80004005"}})}),
            kLocate, "Work,,,profile-unread,,0x80004005,\r\n"},
        SilentCase{"ServiceQuery", Store({Work()}, {Fault("HrQueryAllRows", {{"result", "0x8007000E"}})}),
                   kLocate, "Work,,,profile-unread,,0x8007000E,\r\n"},
        SilentCase{"ServiceQueryWithoutRows",
                   Store({Work()}, {Fault("HrQueryAllRows", {{"noObject", true}})}), kLocate,
                   "Work,,,profile-unread,,0x00000000,\r\n"},
        // The profile's rows before it: its backup, and the delete announced whatever came of it.
        SilentCase{"DeleteRunServices",
                   Store({Work()}, {Fault("IProfAdmin::AdminServices", {{"result", "0x8004010F"}})}),
                   {"-p", "Work", "-d", kFoundTag},
                   "Work,,,backed-up,,,Work-KorvaneBackup-<stamp>\r\nWork,,,profile-unread,,0x8004010F,\r\n"},
        SilentCase{"ListRun",
                   Store({Work()}, {Fault("IMsgServiceAdmin::GetMsgServiceTable", {{"noObject", true}})}),
                   {"-p", "Work", "-l"},
                   "Work,,,profile-unread,,0x00000000,\r\n"},
        // A restore's walk: the backups were opened first.
        SilentCase{"RestoreRun",
                   Store({Work(SectionWith({})), BackupOfWork()},
                         {Fault("IProfAdmin::AdminServices", {{"occurrence", 2}, {"result", "0x8004011D"}})}),
                   {"-p", "Work", "-r", kFoundTag},
                   "Work,,,profile-unread,,0x8004011D,\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The code of the last attempt: the internal opener's in a 32-bit build, the forced open's in a
// 64-bit build, which has no internal opener.
#if defined(_WIN64)
#define LAST_OPEN_CODE "0x80070005"
#else
#define LAST_OPEN_CODE "0x8004011D"
#endif
const std::vector<json> kNoSection = {
    Fault("IMsgServiceAdmin::OpenProfileSection", {{"result", "0x80070005"}}),
    Fault("ISectionOpener::OpenSection", {{"result", "0x8004011D"}})};

INSTANTIATE_TEST_SUITE_P(
    Unopened, SilentFailure,
    ::testing::Values(
        SilentCase{"Locate", Store({Work()}, kNoSection), kLocate,
                   "Work,A,0x66000003,unopened,," LAST_OPEN_CODE ",\r\n"},
        SilentCase{"Delete",
                   Store({Work()}, kNoSection),
                   {"-p", "Work", "-d", kFoundTag},
                   "Work,A,0x66000003,unopened,," LAST_OPEN_CODE ",\r\n"},
        // The row of an account without a name after a named
        // one: its Account field empty, not the named one's.
        SilentCase{"AccountWithoutANameAfterANamedOne",
                   Store({DefaultProfile("Work", {Exchange("A", kUid1), Service("MSEMS", nullptr, kUid2)},
                                         {{kUid1, Found()}, {kUid2, Found()}})},
                         {Fault("IMsgServiceAdmin::OpenProfileSection",
                                {{"occurrence", 2}, {"result", "0x80070005"}}),
                          kNoSection[1]}),
                   kLocate,
                   "Work,A,0x66000003,located,42,,\r\n"
                   "Work,,0x66000003,unopened,," LAST_OPEN_CODE ",\r\n"},
        SilentCase{"List",
                   Store({Work()}, kNoSection),
                   {"-p", "Work", "-l"},
                   "Work,A,,unopened,," LAST_OPEN_CODE ",\r\n"},
        SilentCase{"Restore",
                   Store({Work(), BackupOfWork()}, kNoSection),
                   {"-p", "Work", "-r", kFoundTag},
                   "Work,A,0x66000003,unopened,," LAST_OPEN_CODE ",\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BackupFailed, SilentFailure,
    // The read of the table that spells the profile takes the first administration object, the
    // delete run's first look the second, its backup the third. Without a backup nothing is
    // deleted: the accounts are located; -b deletes all the same.
    ::testing::Values(
        SilentCase{
            "WithoutAdministration",
            Store({Work()}, {Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"result", "0x80040605"}})}),
            {"-p", "Work", "-d", kFoundTag},
            "Work,,,backup-failed,,0x80040605,\r\nWork,A,0x66000003,located,42,,\r\n"},
        SilentCase{"WithoutAdministrationObject",
                   Store({Work()}, {Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"noObject", true}})}),
                   {"-p", "Work", "-d", kFoundTag},
                   "Work,,,backup-failed,,0x00000000,\r\nWork,A,0x66000003,located,42,,\r\n"},
        SilentCase{
            "WithoutAdministrationForced",
            Store({Work()}, {Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"result", "0x80040605"}})}),
            {"-p", "Work", "-d", "-b", kFoundTag},
            "Work,,,backup-failed,,0x80040605,\r\nWork,A,0x66000003,deleted,42,,\r\n"},
        SilentCase{"WithoutAdministrationObjectForced",
                   Store({Work()}, {Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"noObject", true}})}),
                   {"-p", "Work", "-d", "-b", kFoundTag},
                   "Work,,,backup-failed,,0x00000000,\r\nWork,A,0x66000003,deleted,42,,\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NoProfile, SilentFailure,
    ::testing::Values(
        SilentCase{"NoProfiles", Store({}), {kFoundTag}, ",,,no-profile,,,\r\n", 0},
        SilentCase{"NoDefault",
                   Store({Profile("Home", {}, json::object())}),
                   {kFoundTag},
                   ",,,no-default-profile,,,\r\n"},
        SilentCase{"OnlyBackups", Store({BackupOfWork()}), {"-a", kFoundTag}, ",,,no-profile,,,\r\n", 0},
        SilentCase{"TableUnopened",
                   Store({Work()}, {Fault("IProfAdmin::GetProfileTable", {{"result", "0x8007000E"}})}),
                   {kFoundTag},
                   ",,,no-profile,,0x8007000E,\r\n"},
        SilentCase{"AdministrationWithoutObject",
                   Store({Work()}, {Fault("MAPIAdminProfiles", {{"noObject", true}})}),
                   {kFoundTag},
                   ",,,no-profile,,0x00000000,\r\n"},
        SilentCase{"EveryProfileTableQuery",
                   Store({Work()}, {Fault("HrQueryAllRows", {{"result", "0x80040115"}})}),
                   {"-a", "-l"},
                   ",,,no-profile,,0x80040115,\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NoBackup, SilentFailure,
    ::testing::Values(
        // The accounts are examined all the same.
        SilentCase{"None",
                   Store({Work()}),
                   {"-p", "Work", "-r", kFoundTag},
                   "Work,,,no-backup,,,\r\nWork,A,0x66000003,present,,,\r\n",
                   0},
        SilentCase{"TableUnopened",
                   Store({Work(), BackupOfWork()},
                         {Fault("IProfAdmin::GetProfileTable", {{"result", "0x8007000E"}})}),
                   {"-p", "Work", "-r", kFoundTag},
                   "Work,,,no-backup,,0x8007000E,\r\n"},
        SilentCase{"TableQuery",
                   Store({Work(), BackupOfWork()}, {Fault("HrQueryAllRows", {{"result", "0x80040115"}})}),
                   {"-p", "Work", "-r", kFoundTag},
                   "Work,,,no-backup,,0x80040115,\r\n"},
        SilentCase{"BackupUnopened",
                   Store({Work(SectionWith({})), BackupOfWork()},
                         {Fault("IProfAdmin::AdminServices", {{"occurrence", 1}, {"result", "0x8004011D"}})}),
                   {"-p", "Work", "-r", kFoundTag},
                   "Work,,,backup-unopened,,0x8004011D,Work-KorvaneBackup-<stamp>\r\n"
                   "Work,A,0x66000003,in-no-backup,,,\r\n",
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Bytes ----------------------------------------------------------------------------------

class TableBytes : public TableRunFixture {};

// A profile and an account whose names hold a line feed, a comma, quotes and blanks at their
// ends, and values with a line feed and a trailing blank: each field quoted, each line feed as it
// is (no CR put before it), each row ending with CR LF.
TEST_F(TableBytes, LineBreaksInsideFieldsStandAsTheyAre) {
  const char* profile = " Team, \"North\"\nDesk";
  const char* account = "Ann\n\"A\", desk\t";
  const json team =
      DefaultProfile(profile, {Exchange(account, kUid1)},
                     {{kUid1, SectionWith({Property("0x66000003", 42), Property("0x6620001E", "one\ntwo "),
                                           Property("0x6621001E", "plain")})}});
  WriteStore(Store({team}));
  const std::string profileField = "\" Team, \"\"North\"\"\nDesk\"";
  const std::string accountField = "\"Ann\n\"\"A\"\", desk\t\"";

  const TableRun locate = RunTable({"-c", "6620001E"});
  EXPECT_EQ(locate.table,
            kHeader + profileField + "," + accountField + ",0x6620001E,located,\"one\ntwo \",,\r\n");

  const TableRun list = RunTable({"-l", "-c"});
  EXPECT_EQ(list.table, kHeader + profileField + "," + accountField + ",0x66000003,listed,42,,\r\n" +
                            profileField + "," + accountField + ",0x6620001E,listed,\"one\ntwo \",,\r\n" +
                            profileField + "," + accountField + ",0x6621001E,listed,plain,,\r\n");
  ASSERT_EQ(list.rows.size(), 4u);
  EXPECT_EQ(list.rows[2], (CsvRow{profile, account, "0x6620001E", "listed", "one\ntwo ", "", ""}));
}

// The table's rows as written through the pipe: CR LF after each row and nowhere else, also after
// a run that printed many rows.
TEST_F(TableBytes, EveryRowEndsWithCrLf) {
  std::vector<json> properties;
  for (int i = 0; i < 300; ++i) properties.push_back(Property("0x66000003", i));
  const json work = DefaultProfile("Work", {Exchange("A", kUid1), Exchange("B", kUid2)},
                                   {{kUid1, SectionWith(properties)}, {kUid2, SectionWith(properties)}});
  WriteStore(Store({work}));
  const StatusRun run = RunWithStatus({"-l", "-c"}, ExpectedTable::OfATableRun());
  std::vector<CsvRow> rows;
  ASSERT_TRUE(ParseCsv(run.output, &rows));
  EXPECT_EQ(rows.size(), 601u);
  size_t lineFeeds = 0;
  for (size_t i = 0; i < run.output.size(); ++i) {
    if (run.output[i] != '\n') continue;
    ++lineFeeds;
    EXPECT_TRUE(i > 0 && run.output[i - 1] == '\r') << "a bare LF at byte " << i;
  }
  EXPECT_EQ(lineFeeds, 601u);
  EXPECT_EQ(run.output.find("\r\r"), std::string::npos);
}

// Names of the provider's ANSI bytes and a PT_UNICODE value beyond what the code page holds: the
// table's fields in UTF-8, every character of the Unicode value kept. The store's byte text gives
// byte 0xFC as "\u00fc", 0x80 as "\u0080" (the euro sign in code page 1252).
TEST_F(TableBytes, NamesAndValuesInUtf8) {
  if (GetACP() != 1252)
    GTEST_SKIP() << "the names are code page 1252's bytes; the ANSI code page is " << GetACP();
  const char* profile = "B\u00fcro \u0080";
  const char* account = "\u00c5sa J\u00e9r\u00f4me";
  const char* unicode = "Snow \u2603 \u65e5\u672c \U0001F600";
  const json office = DefaultProfile(
      profile, {Exchange(account, kUid1)},
      {{kUid1, SectionWith({Property("0x6620001F", unicode), Property("0x6621001E", "caf\u00e9")})}});
  WriteStore(Store({office}));
  const std::string profileField = "B\xC3\xBCro \xE2\x82\xAC";
  const std::string accountField = "\xC3\x85sa J\xC3\xA9r\xC3\xB4me";
  const std::string unicodeField = "Snow \xE2\x98\x83 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";

  // Without -c too: the text shows "?" for each UTF-16 unit it cannot show, the table all of them.
  const std::string locatedRow =
      profileField + "," + accountField + ",0x6620001F,located," + unicodeField + ",,";
  const StatusRun text = RunWithStatus({"-p", "B\xFCro \x80", "6620001F"}, {locatedRow});
  EXPECT_NE(text.output.find("\t\tValue: Snow ? ?? ??\r\n"), std::string::npos) << text.output;

  const TableRun locate = RunTable({"-c", "-p", "B\xFCro \x80", "6620001F"});
  EXPECT_EQ(locate.table,
            kHeader + profileField + "," + accountField + ",0x6620001F,located," + unicodeField + ",,\r\n");

  RunWithStatus({"-l"}, {profileField + "," + accountField + ",0x6620001F,listed," + unicodeField + ",,",
                         profileField + "," + accountField + ",0x6621001E,listed,caf\xC3\xA9,,"});
  const TableRun list = RunTable({"-l", "-c"});
  EXPECT_EQ(list.table, kHeader + profileField + "," + accountField + ",0x6620001F,listed," + unicodeField +
                            ",,\r\n" + profileField + "," + accountField +
                            ",0x6621001E,listed,caf\xC3\xA9,,\r\n");
}

// What-if runs (-n): the text's line and the table's rows of what would change, the would-be
// backup's name among them.
struct WhatIfCase {
  const char* name;
  json store;
  std::vector<std::string> arguments;
  std::string line;               // the text's line of what would change
  std::vector<std::string> rows;  // the table's
};

void PrintTo(const WhatIfCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kWouldDelete = {"Work,,,would-back-up,,,Work-KorvaneBackup-<stamp>",
                                               "Work,A,0x66000003,would-delete,42,,"};

class WhatIfTable : public TableRunFixture, public ::testing::WithParamInterface<WhatIfCase> {};

TEST_P(WhatIfTable, RowsMatchTheText) {
  const WhatIfCase& c = GetParam();
  WriteStore(c.store);
  const StatusRun run = RunWithStatus(c.arguments, c.rows, true);
  EXPECT_NE(run.output.find(c.line + "\r\n"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WhatIfTable,
    ::testing::Values(
        WhatIfCase{
            "Delete", Store({Work()}), {"-n", "-d", kFoundTag}, "\t\tWould delete property.", kWouldDelete},
        WhatIfCase{
            "BackUp", Store({Work()}), {"-n", "-d", kFoundTag}, "Would back up profile Work", kWouldDelete},
        WhatIfCase{
            "DeleteBackups",
            Store({Work(), BackupOfWork(), BackupCopy(Work(), "Work-KorvaneBackup-2026-03-06-09:07:02")}),
            {"-n", "-k", "1"},
            "\tWould delete backup.",
            {std::string("Work,,,would-delete-backup,,,") + kBackupName}},
        WhatIfCase{"Restore",
                   Store({Work(SectionWith({})), BackupOfWork()}),
                   {"-n", "-r", kFoundTag},
                   "\t\tWould restore property.",
                   {std::string("Work,A,0x66000003,would-restore,42,,") + kBackupName}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The run's identity ------------------------------------------------------------------------

// This machine's names as the same calls give them, each quoted by the table's rule.
std::string IdentityPattern(const TableIdentity& identity) {
  auto literal = [](const std::string& field) {
    // The field as a row of its own, without the row's CR LF.
    const std::string quoted = std::regex_replace(CsvRowBytes({field}), std::regex("\r\n$"), "");
    return std::regex_replace(quoted, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  };
  std::string pattern = ",";
  pattern += literal(identity.computer);
  pattern += ",";
  pattern += literal(identity.user);
  pattern += R"(,[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z,)";
  pattern += literal(identity.version);
  return pattern;
}

struct IdentityCase {
  const char* name;
  json store;
  std::vector<std::string> arguments;  // -c added
  std::string outcome;                 // of the run's one row
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class IdentityOfEachRow : public TableRunFixture, public ::testing::WithParamInterface<IdentityCase> {};

// Rows of each scope end with the same four fields, the computer's and user's names those of the
// calls the tool makes; the fixture checks the time within the run.
TEST_P(IdentityOfEachRow, EndsTheRow) {
  const IdentityCase& c = GetParam();
  WriteStore(c.store);
  std::vector<std::string> arguments = c.arguments;
  arguments.push_back("-c");
  const TableRun table = RunTable(arguments, true);
  ASSERT_EQ(table.rows.size(), 2u) << table.run.output;
  EXPECT_EQ(table.rows[1][3], c.outcome);
  const std::string written = table.run.output;
  const size_t headerEnd = written.find("\r\n") + 2;
  const std::string row = written.substr(headerEnd, written.size() - headerEnd - 2);
  const std::string pattern = IdentityPattern(ExpectedIdentity(ToolPath()));
  EXPECT_TRUE(std::regex_search(row, std::regex(pattern + "$"))) << row << "\ndoes not end with " << pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IdentityOfEachRow,
    ::testing::Values(IdentityCase{"Run", Store({}), {kFoundTag}, "no-profile"},
                      IdentityCase{"Profile", Store({Work()}), {"-p", "Work", "-k", "0"}, "no-backup"},
                      IdentityCase{"Account", Store({Work()}), {kFoundTag}, "located"},
                      IdentityCase{"Listing", Store({Work()}), {"-l"}, "listed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
