// korvane.exe under Wine against the simulated provider: the account scan, the value lines and
// the profile backup, byte for byte on standard output, with the calls, flags, tags and release
// order in the provider's journal, and a failure injected into every call a delete run makes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/found_text.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

// The store of one profile "Work", the default, with these services and sections, and faults.
json WorkStore(const std::vector<json>& services, const json& sections, const std::vector<json>& faults = {},
               const json& profileExtras = json::object()) {
  // Runs without -p can find this profile too, because it is stored as the default. Extras are put
  // in after the standard members, so an extra with the same key replaces the standard value;
  // refuseForceAccess given here applies to the whole profile.
  json profile = DefaultProfile("Work", services, sections);
  for (const auto& [key, value] : profileExtras.items()) profile[key] = value;
  return Store({profile}, faults);
}

const std::string kLocateHeader = kBanner + "Profile: Work\nProperty: 0x66000003\n\n";
const std::string kDeleteHeader = kBanner +
                                  "Profile: Work\nProperty: 0x66000003\n"
                                  "Backing up profile Work\nProfile backed up to Work-KorvaneBackup-<stamp>\n"
                                  "\tDeleting Property\n\n";

// The table's rows: Work's backup, and an account's outcome for the property 0x66000003.
const std::string kBackedUpRow = "Work,,,backed-up,,,Work-KorvaneBackup-<stamp>";
std::string WorkRow(const std::string& outcome, const std::string& code) {
  return "Work,,," + outcome + ",," + code + ",";
}
std::string AccountRow(const std::string& account, const std::string& outcome, const std::string& value = "",
                       const std::string& code = "") {
  return "Work," + account + ",0x66000003," + outcome + "," + value + "," + code + ",";
}

class AccountScanEndToEnd : public ProviderFixture {
 protected:
  // Runs the tool on profile "Work"; every run ends with exit status 0, nothing on standard
  // error and nothing left alive, whatever happened on the way.
  // errors: what standard error says, before text mode; force: -f beside -d.
  ToolRun Run(bool deleteRun, const ExpectedTable& table, const std::string& tag = kFoundTag,
              const std::string& errors = "", bool force = false) {
    std::vector<std::string> arguments = {"-p", "Work"};
    if (deleteRun) arguments.push_back("-d");
    if (force) arguments.push_back("-f");
    arguments.push_back(tag);
    return RunToolChecked(arguments, table, errors);
  }

  // The properties left in section uid of "Work" after the run.
  json StoredProperties(const char* uid) {
    // Reads the store again, so this shows what the run left behind and not what the journal
    // claims. The profile is picked by name because after a backup the store also holds the copy.
    // A missing "Work" gives null, which differs from the empty array of a section emptied by a
    // delete. The section must be in the store, since operator[] on a const json adds no missing
    // key.
    const json store = ReadStore();
    for (const json& profile : store["profiles"]) {
      if (profile["name"] == "Work") return profile["sections"][uid]["properties"];
    }
    return nullptr;
  }
};

// The backup step opens nothing but the administration object; CopyProfile hands back no object to
// release.
const Lines kBackupGivenBack = {"IProfAdmin::Release"};
// The value array goes back before the section it was read from. Where GetProps fails or no
// section was opened, the tests expect a shorter list instead.
const Lines kAccountGivenBack = {"MAPIFreeBuffer", "IProfSect::Release"};
// Release runs in the reverse order of acquisition: the administration object is obtained first
// and released last. A clean delete run on one account gives back the account and walk lists for
// the look, the backup list, then the account and walk lists again: 2 + 4 + 1 + 2 + 4 = 13 lines.
const Lines kWalkGivenBack = {"FreeProws", "IMAPITable::Release", "IMsgServiceAdmin::Release",
                              "IProfAdmin::Release"};

TEST_F(AccountScanEndToEnd, DeleteRunJournal) {
  WriteStore(WorkStore({Exchange("Mailbox - Ann", kUid1)}, {{kUid1, Found()}}));
  const ToolRun run = Run(true, {kBackedUpRow, AccountRow("Mailbox - Ann", "deleted", "42")});
  EXPECT_EQ(run.output, TextModeBytes(kDeleteHeader + "Examining account Mailbox - Ann\n" + kDeleted));
  const Lines expected = {
      "MAPIInitialize init=null -> 0x00000000",
      // First a look, read-only: forced access alone, and nothing changed.
      "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#",
      "IProfAdmin::AdminServices # profile=\"Work\" password=null ui=0x00000000 flags=0x00000000 -> "
      "0x00000000 out=IMsgServiceAdmin#",
      "IMsgServiceAdmin::GetMsgServiceTable # flags=0x00000000 -> 0x00000000 out=IMAPITable#",
      "HrQueryAllRows table=IMAPITable# columns=0x3D09001E,0x3001001E,0x3D150102 restriction=null sort=null "
      "max=0 -> 0x00000000 rows=1 out=buffer#",
      "IMsgServiceAdmin::OpenProfileSection # uid=0102030405060708090A0B0C0D0E0F10 interface=null "
      "flags=0x00080000 -> 0x00000000 out=IProfSect#",
      "IProfSect::GetProps # tags=0x66000003 flags=0x00000000 -> 0x00000000 count=1 values=0x66000003 "
      "out=buffer#",
      "MAPIFreeBuffer buffer#",
      "IProfSect::Release # refs=0",
      "FreeProws buffer# rows=1",
      "IMAPITable::Release # refs=0",
      "IMsgServiceAdmin::Release # refs=0",
      "IProfAdmin::Release # refs=0",
      // Then the backup, and the delete.
      "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#",
      "IProfAdmin::CopyProfile # old=\"Work\" password=null new=\"Work-KorvaneBackup-<stamp>\" ui=0x00000000 "
      "flags=0x00000000 -> 0x00000000",
      "IProfAdmin::Release # refs=0",
      "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#",
      "IProfAdmin::AdminServices # profile=\"Work\" password=null ui=0x00000000 flags=0x00000000 -> "
      "0x00000000 "
      "out=IMsgServiceAdmin#",
      "IMsgServiceAdmin::GetMsgServiceTable # flags=0x00000000 -> 0x00000000 out=IMAPITable#",
      "HrQueryAllRows table=IMAPITable# columns=0x3D09001E,0x3001001E,0x3D150102 restriction=null sort=null "
      "max=0 -> 0x00000000 rows=1 out=buffer#",
      "IMsgServiceAdmin::OpenProfileSection # uid=0102030405060708090A0B0C0D0E0F10 interface=null "
      "flags=0x00080001 -> 0x00000000 out=IProfSect#",
      "IProfSect::GetProps # tags=0x66000003 flags=0x00000000 -> 0x00000000 count=1 values=0x66000003 "
      "out=buffer#",
      "IProfSect::DeleteProps # tags=0x66000003 problems=null -> 0x00000000 removed=1",
      "MAPIFreeBuffer buffer#",
      "IProfSect::Release # refs=0",
      "FreeProws buffer# rows=1",
      "IMAPITable::Release # refs=0",
      "IMsgServiceAdmin::Release # refs=0",
      "IProfAdmin::Release # refs=0",
      "MAPIUninitialize alive=0 buffers=0",
      "Unload alive=0 buffers=0",
  };
  EXPECT_EQ(run.journal, expected);
  EXPECT_EQ(StoredProperties(kUid1), json::array());
}

TEST_F(AccountScanEndToEnd, LocateOnlyRunStillOpensForWritingWithForcedAccess) {
  WriteStore(WorkStore({Exchange("Mailbox - Ann", kUid1)}, {{kUid1, Found()}}));
  const ToolRun run = Run(false, {AccountRow("Mailbox - Ann", "located", "42")});
  EXPECT_EQ(run.output, TextModeBytes(kLocateHeader + "Examining account Mailbox - Ann\n" + kLocated));
  EXPECT_EQ(
      Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection", "IProfSect::", "IProfAdmin::CopyProfile"}),
      (Lines{"IMsgServiceAdmin::OpenProfileSection # uid=0102030405060708090A0B0C0D0E0F10 interface=null "
             "flags=0x00080001 -> 0x00000000 out=IProfSect#",
             "IProfSect::GetProps # tags=0x66000003 flags=0x00000000 -> 0x00000000 count=1 "
             "values=0x66000003 out=buffer#",
             "IProfSect::Release # refs=0"}));
  EXPECT_EQ(StoredProperties(kUid1), Found()["properties"]);
}

#if !defined(_WIN64)
// Refused either by the section itself (true) or by the whole profile (false).
class RefusedForcedAccess : public AccountScanEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusedForcedAccess, OpensThroughTheInternalOpenerWithModifyAlone) {
  json section = Found();
  json extras = json::object();
  if (GetParam()) {
    section["refuseForceAccess"] = true;
  } else {
    extras["refuseForceAccess"] = true;
  }
  WriteStore(WorkStore({Exchange("Mailbox - Ann", kUid1)}, {{kUid1, section}}, {}, extras));
  const ToolRun run = Run(true, {kBackedUpRow, AccountRow("Mailbox - Ann", "deleted", "42")});
  EXPECT_EQ(run.output, TextModeBytes(kDeleteHeader + "Examining account Mailbox - Ann\n" + kDeleted));
  // The look first, without MAPI_MODIFY, then the delete with it.
  const Lines opens = Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection", "ISectionOpener::"});
  ASSERT_EQ(opens.size(), 4u);
  EXPECT_NE(opens[0].find("flags=0x00080000 -> 0x8"), std::string::npos) << opens[0];
  EXPECT_EQ(opens[1],
            "ISectionOpener::OpenSection # uid=0102030405060708090A0B0C0D0E0F10 flags=0x00000000 "
            "-> 0x00000000 out=IProfSect#");
  EXPECT_NE(opens[2].find("flags=0x00080001 -> 0x8"), std::string::npos) << opens[2];
  EXPECT_EQ(opens[3],
            "ISectionOpener::OpenSection # uid=0102030405060708090A0B0C0D0E0F10 flags=0x00000001 "
            "-> 0x00000000 out=IProfSect#");
  EXPECT_EQ(StoredProperties(kUid1), json::array());
}

INSTANTIATE_TEST_SUITE_P(AccountScanEndToEnd, RefusedForcedAccess, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "BySection" : "ByProfile");
                         });

#else
// The opener's place is not known in a 64-bit build: a refused forced open skips the account
// without a message on standard output (standard error says it) and the property stays. The
// look could not read it either, so the profile is backed up as for a property held.
TEST_F(AccountScanEndToEnd, RefusedForcedAccessSkipsTheAccountInA64BitBuild) {
  json section = Found();
  section["refuseForceAccess"] = true;
  WriteStore(WorkStore({Exchange("Mailbox - Ann", kUid1)}, {{kUid1, section}}));
  const ToolRun run =
      Run(true, {kBackedUpRow, AccountRow("Mailbox - Ann", "unopened", "", "0x80070005")}, kFoundTag,
          "korvane: the Exchange Global Profile section of account \"Mailbox - Ann\" in "
          "profile \"Work\" could not be opened (MAPI_E_NO_ACCESS 0x80070005)\n");
  EXPECT_EQ(run.output, TextModeBytes(kDeleteHeader + "Examining account Mailbox - Ann\n"));
  const Lines opens = Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection", "ISectionOpener::"});
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_NE(opens[0].find("flags=0x00080000 -> 0x80070005"), std::string::npos) << opens[0];
  EXPECT_NE(opens[1].find("flags=0x00080001 -> 0x80070005"), std::string::npos) << opens[1];
  EXPECT_EQ(StoredProperties(kUid1), Found()["properties"]);
}
#endif

TEST_F(AccountScanEndToEnd, TwoExchangeAccountsInTableOrder) {
  WriteStore(
      WorkStore({Exchange("Second", kUid2), Service("MSPST MS", "Archive", kUid1), Exchange("First", kUid1)},
                {{kUid1, Found()}, {kUid2, Found()}}));
  const ToolRun run =
      Run(true, {kBackedUpRow, AccountRow("Second", "deleted", "42"), AccountRow("First", "deleted", "42")});
  EXPECT_EQ(run.output, TextModeBytes(kDeleteHeader + "Examining account Second\n" + kDeleted +
                                      "Examining account First\n" + kDeleted));
  // In table order in the look and again in the delete.
  const Lines opens = Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection"});
  ASSERT_EQ(opens.size(), 4u);
  for (size_t pass = 0; pass < 2; ++pass) {
    EXPECT_NE(opens[2 * pass].find(std::string("uid=") + kUid2), std::string::npos);
    EXPECT_NE(opens[2 * pass + 1].find(std::string("uid=") + kUid1), std::string::npos);
  }
  EXPECT_EQ(GivenBack(run.journal), kAccountGivenBack + kAccountGivenBack + kWalkGivenBack +
                                        kBackupGivenBack + kAccountGivenBack + kAccountGivenBack +
                                        kWalkGivenBack);
  EXPECT_EQ(StoredProperties(kUid1), json::array());
  EXPECT_EQ(StoredProperties(kUid2), json::array());
}

// What a delete run does, after its read-only look, in each situation of one account.
enum class Change {
  // Also the outcome for services passed over by name, and for accounts whose section UID is
  // missing or too short.
  kNone,      // no account holds the property: a locate run, no backup
  kBackedUp,  // held, or its state unknown: backed up, but DeleteProps is not called
  kDeleted,   // backed up, and DeleteProps called
};

// Each situation of one account, in a delete run: the lines after the header.
struct Situation {
  const char* name;
  std::vector<json> services;
  json sections;
  std::vector<json> faults;
  std::string lines;
  Change change;
  std::vector<std::string> rows;  // the table's
  std::string errors = "";        // what standard error says
};

TEST_F(AccountScanEndToEnd, EachSituationOfAnAccount) {
  const json found = {{kUid1, Found()}};
  const json empty = {{kUid1, SectionWith({})}};
  const std::vector<Situation> situations = {
      {"found and deleted",
       {Exchange("A", kUid1)},
       found,
       {},
       "Examining account A\n" + kDeleted,
       Change::kDeleted,
       {kBackedUpRow, AccountRow("A", "deleted", "42")}},
      {"property absent",
       {Exchange("A", kUid1)},
       empty,
       {},
       "Examining account A\n\tThis property was not found in this account.\n",
       Change::kNone,
       {AccountRow("A", "not-found")}},
      {"property reported with another error",
       {Exchange("A", kUid1)},
       found,
       {Fault("IProfSect::GetProps", {{"errorValue", "0x8004011D"}})},
       "Examining account A\n\tCould not locate property. Error (0x8004011d)\n",
       Change::kBackedUp,
       {kBackedUpRow, AccountRow("A", "unreadable", "", "0x8004011D")}},
      {"warning without a value array",
       {Exchange("A", kUid1)},
       found,
       {Fault("IProfSect::GetProps", {{"noArray", true}})},
       "Examining account A\n\tThis property was not found in this account.\n",
       Change::kNone,
       {AccountRow("A", "not-found")}},
      {"reading fails",
       {Exchange("A", kUid1)},
       found,
       {Fault("IProfSect::GetProps", {{"result", "0x8004011D"}})},
       "Examining account A\nError (0x8004011d): Could not locate property.\n",
       Change::kBackedUp,
       {kBackedUpRow, AccountRow("A", "unreadable", "", "0x8004011D")}},
      {"came back under another tag",
       {Exchange("A", kUid1)},
       found,
       {Fault("IProfSect::GetProps", {{"otherTag", "0x6600001E"}})},
       "Examining account A\nError (0x0): Could not locate property.\n",
       Change::kBackedUp,
       {kBackedUpRow, AccountRow("A", "unreadable", "", "0x00000000")}},
      {"success without a value array",
       {Exchange("A", kUid1)},
       found,
       {Fault("IProfSect::GetProps", {{"noArray", true}, {"result", "0x00000000"}})},
       "Examining account A\nError (0x0): Could not locate property.\n",
       Change::kBackedUp,
       {kBackedUpRow, AccountRow("A", "unreadable", "", "0x00000000")}},
      {"deletion fails",
       {Exchange("A", kUid1)},
       found,
       {Fault("IProfSect::DeleteProps", {{"result", "0x80070005"}})},
       "Examining account A\n" + kLocated + "\n\tDeleting Property\n\t\tFailed to delete property.\n",
       Change::kDeleted,
       {kBackedUpRow, AccountRow("A", "delete-failed", "42", "0x80070005")}},
      // The text has no line of the account; its row has no name.
      {"no display name",
       {Exchange(nullptr, kUid1)},
       found,
       {},
       kDeleted,
       Change::kDeleted,
       {kBackedUpRow, AccountRow("", "deleted", "42")}},
      {"no section UID",
       {Exchange("A", nullptr)},
       found,
       {},
       "Examining account A\n\tDoes not appear to be an Exchange account.\n",
       Change::kNone,
       {AccountRow("A", "not-exchange")}},
      {"section UID shorter than a MAPIUID",
       {Exchange("A", "01020304")},
       found,
       {},
       "Examining account A\n\tDoes not appear to be an Exchange account.\n",
       Change::kNone,
       {AccountRow("A", "not-exchange")}},
      {"service name missing: examined",
       {Service(nullptr, "A", kUid1)},
       found,
       {},
       "Examining account A\n" + kDeleted,
       Change::kDeleted,
       {kBackedUpRow, AccountRow("A", "deleted", "42")}},
      {"other services skipped without a line",
       {Service("msems", "a", kUid1), Service("MSEMSX", "b", kUid1), Service("MSEM", "c", kUid1),
        Service("MSPST MS", "d", kUid1)},
       found,
       {},
       "",
       Change::kNone,
       {}},
      {"no services", {}, found, {}, "", Change::kNone, {}},
      {"section cannot be opened at all",
       {Exchange("A", kUid1)},
       {{kUid1, {{"refuseForceAccess", true}}}},
       {Fault("ISectionOpener::OpenSection", {{"result", "0x80070005"}})},
       "Examining account A\n",
       Change::kBackedUp,
       {kBackedUpRow, AccountRow("A", "unopened", "", "0x80070005")},
       "korvane: the Exchange Global Profile section of account \"A\" in profile \"Work\" could not be "
       "opened "
       "(MAPI_E_NO_ACCESS 0x80070005)\n"},
  };
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.name);
    WriteStore(WorkStore(s.services, s.sections, s.faults));
    const ToolRun run = Run(true, s.rows, kFoundTag, s.errors);
    EXPECT_EQ(run.output,
              TextModeBytes((s.change == Change::kNone ? kLocateHeader : kDeleteHeader) + s.lines));
    EXPECT_EQ(Only(run.journal, {"IProfAdmin::CopyProfile"}).size(), s.change == Change::kNone ? 0u : 1u);
    EXPECT_EQ(Only(run.journal, {"IProfSect::DeleteProps"}).size(), s.change == Change::kDeleted ? 1u : 0u);
  }
}

TEST_F(AccountScanEndToEnd, ProfileWithoutAnInternalOpenerSkipsARefusedAccountSilently) {
  WriteStore(WorkStore(
      {Exchange("Locked", kUid1), Exchange("Open", kUid2)},
      {{kUid1, {{"refuseForceAccess", true}, {"properties", Found()["properties"]}}}, {kUid2, Found()}}, {},
      {{"sectionOpener", false}}));
  // Standard output passes over it; standard error says it.
  const ToolRun run = Run(
      true,
      {kBackedUpRow, AccountRow("Locked", "unopened", "", "0x80070005"), AccountRow("Open", "deleted", "42")},
      kFoundTag,
      "korvane: the Exchange Global Profile section of account \"Locked\" in profile \"Work\" "
      "could not be opened (MAPI_E_NO_ACCESS 0x80070005)\n");
  EXPECT_EQ(run.output,
            TextModeBytes(kDeleteHeader + "Examining account Locked\nExamining account Open\n" + kDeleted));
  EXPECT_TRUE(Only(run.journal, {"ISectionOpener::"}).empty());
  EXPECT_EQ(StoredProperties(kUid1), Found()["properties"]);
  EXPECT_EQ(StoredProperties(kUid2), json::array());
}

TEST_F(AccountScanEndToEnd, ValuesAreRenderedByType) {
  struct Value {
    const char* tag;
    json value;
    std::string lines;
    std::string field;  // the table's Value field: UTF-8, every character of a Unicode string
  };
  const std::vector<Value> values = {
      {"0x66000002", -1, "\t\tProperty tag: 0x66000002\n\t\tValue: -1\n\t\tAlternate value: 0xFFFFFFFF\n",
       "-1"},
      {"0x66000004", 1.5, "\t\tProperty tag: 0x66000004\n\t\tValue: 1.500000\n", "1.500000"},
      {"0x66000006", -1,
       "\t\tProperty tag: 0x66000006\n\t\tValue: -.0001\n\t\tAlternate value: 0xFFFFFFFF:0xFFFFFFFF\n",
       "-.0001"},
      {"0x66000006", 123456789,
       "\t\tProperty tag: 0x66000006\n\t\tValue: 12345.6789\n\t\tAlternate value: 0x00000000:0x075BCD15\n",
       "12345.6789"},
      {"0x6600000A", "0x8004010F", "\t\tProperty tag: 0x6600000A\n\t\tValue: 0x8004010F\n", "0x8004010F"},
      {"0x6600000B", true, "\t\tProperty tag: 0x6600000B\n\t\tValue: true\n", "true"},
      {"0x66000014", "1311768467463790320",
       "\t\tProperty tag: 0x66000014\n\t\tValue: 0x12345678:0x9ABCDEF0\n\t\tAlternate value: "
       "1311768467463790320\n",
       "0x12345678:0x9ABCDEF0"},
      {"0x6600001E", "Caf\u00e9 \u00ff", "\t\tProperty tag: 0x6600001E\n\t\tValue: Caf\xE9 \xFF\n",
       "Caf\xC3\xA9 \xC3\xBF"},
      {"0x6600001E", "", "\t\tProperty tag: 0x6600001E\n", ""},
      {"0x6600001F", "caf\u00e9 \u263a \u4e2d!", "\t\tProperty tag: 0x6600001F\n\t\tValue: caf\xE9 ? ?!\n",
       "caf\xC3\xA9 \xE2\x98\xBA \xE4\xB8\xAD!"},
      {"0x66000102", "000102030405060708090A0B0C0D0E0F",
       "\t\tProperty tag: 0x66000102\n\t\tValue: Size: 16 bytes\n", "Size: 16 bytes"},
      {"0x6600101E", json::array({"a", "b"}), "\t\tProperty tag: 0x6600101E\n", ""},
      {"0x66000040", 0, "\t\tProperty tag: 0x66000040\n", ""},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(std::string(v.tag) + " " + v.value.dump());
    WriteStore(WorkStore({Exchange("A", kUid1)}, {{kUid1, SectionWith({Property(v.tag, v.value)})}}));
    const std::string tag = std::string(v.tag).substr(2);
    const ToolRun run = Run(false, {"Work,A," + std::string(v.tag) + ",located," + v.field + ",,"}, tag);
    EXPECT_EQ(run.output, TextModeBytes(kBanner + "Profile: Work\nProperty: " + std::string(v.tag) +
                                        "\n\nExamining account A\n\tLocated property\n" + v.lines));
  }
}

// A backup not made: nothing is deleted and the accounts are examined as a locate run does;
// with -f the delete goes ahead without it.
TEST_F(AccountScanEndToEnd, FailedBackupDeletesOnlyWhenForced) {
  struct Case {
    bool force;
    std::string lines;  // after "Profile backup failed"
    std::string errors;
    json left;  // the section's properties after the run
    std::string accountRow;
  };
  const std::vector<Case> cases = {
      {false,
       "\tNothing is deleted without a backup (-f deletes all the same).\n\nExamining account A\n" + kLocated,
       "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (MAPI_E_NO_ACCESS "
       "0x80070005)\n",
       Found()["properties"], AccountRow("A", "located", "42")},
      {true, "\tDeleting Property\n\nExamining account A\n" + kDeleted,
       "korvane: the property is deleted without a backup of the profile (MAPI_E_NO_ACCESS 0x80070005)\n",
       json::array(), AccountRow("A", "deleted", "42")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force ? "-f" : "not forced");
    WriteStore(WorkStore({Exchange("A", kUid1)}, {{kUid1, Found()}},
                         {Fault("IProfAdmin::CopyProfile", {{"result", "0x80070005"}})}));
    const ToolRun run =
        Run(true, {WorkRow("backup-failed", "0x80070005"), c.accountRow}, kFoundTag, c.errors, c.force);
    EXPECT_EQ(run.output, TextModeBytes(kBanner +
                                        "Profile: Work\nProperty: 0x66000003\nBacking up profile Work\n"
                                        "Profile backup failed 0x80070005\n" +
                                        c.lines));
    EXPECT_EQ(Only(run.journal, {"IProfSect::DeleteProps"}).size(), c.force ? 1u : 0u);
    EXPECT_EQ(StoredProperties(kUid1), c.left);
  }
}

// A failure injected into each call that a delete run makes, in its read-only look or after it:
// the exact output, the release order, exit status 0 and nothing left alive (checked in Run).
struct InjectedFailure {
  const char* name;
  json fault;                     // with the occurrence it fails at
  std::vector<std::string> rows;  // the table's
  std::string output;             // the whole output, with "<stamp>"
  // In journal order for the whole run, the look included. It is longer than a clean run's list
  // when a failing call still hands out an object, and shorter when an object or array was not
  // obtained.
  Lines givenBack;
  // Empty, for instance, when the failure is confined to the look, whose errors are not reported,
  // or when standard output already tells it, as for GetProps and DeleteProps.
  std::string errors = "";  // what standard error says
  // Used for failures of the backup, which come in pairs: the delete is withheld without it and
  // carried out with it.
  bool force = false;       // -f beside -d
};

TEST_F(AccountScanEndToEnd, FailureOfEveryCallOfADeleteRun) {
  const std::string header = kBanner + "Profile: Work\nProperty: 0x66000003\nBacking up profile Work\n";
  const std::string backedUp = "Profile backed up to Work-KorvaneBackup-<stamp>\n";
  const std::string walk = "\tDeleting Property\n\nExamining account A\n";
  const std::string withheld =
      "\tNothing is deleted without a backup (-f deletes all the same).\n\nExamining account A\n" + kLocated;
  const std::string full = header + backedUp + walk + kDeleted;
  // What the look gives back when it reads the section.
  const Lines look = kAccountGivenBack + kWalkGivenBack;
  // What the backup and the delete give back after a look that met a failure.
  const Lines afterLook = kBackupGivenBack + kAccountGivenBack + kWalkGivenBack;
  // What standard error says of each failure that standard output passes over or shows as a code.
  const std::string kCode605 = " (MAPI_E_NOT_INITIALIZED 0x80040605)\n";
  const std::string kCodeNoAccess = " (MAPI_E_NO_ACCESS 0x80070005)\n";
  const std::string kNoBackupLine = "korvane: the property is deleted without a backup of the profile";
  const std::string kWithheldLine =
      "korvane: the profile \"Work\" could not be backed up, so nothing is deleted";
  const std::string kAdministrationLine =
      "korvane: the profile administration could not be opened for profile \"Work\"";
  const std::string kServicesLine = "korvane: the profile \"Work\" could not be opened";
  const std::string kServiceTableLine = "korvane: the service table of profile \"Work\" could not be read";
  const std::string kSectionLine =
      "korvane: the Exchange Global Profile section of account \"A\" in profile \"Work\" could not be opened";
  // The table's rows: the delete as it should go, a backup not made (withheld or forced), the
  // profile unread after the backup, the account's section unopened.
  const std::vector<std::string> kFull = {kBackedUpRow, AccountRow("A", "deleted", "42")};
  const auto Withheld = [](const std::string& code) {
    return std::vector<std::string>{WorkRow("backup-failed", code), AccountRow("A", "located", "42")};
  };
  const auto Forced = [](const std::string& code) {
    return std::vector<std::string>{WorkRow("backup-failed", code), AccountRow("A", "deleted", "42")};
  };
  const auto Unread = [](const std::string& code) {
    return std::vector<std::string>{kBackedUpRow, WorkRow("profile-unread", code)};
  };
  const auto Unopened = [](const std::string& code) {
    return std::vector<std::string>{kBackedUpRow, AccountRow("A", "unopened", "", code)};
  };
  const std::vector<InjectedFailure> failures = {
    // In the look, each failure leaves the state unknown: backed up and deleted as if it were held,
    // and only the delete's own calls speak on standard error.
    {"MAPIAdminProfiles of the look",
     Fault("MAPIAdminProfiles", {{"occurrence", 1}, {"result", "0x80040605"}}), kFull, full, afterLook},
    {"MAPIAdminProfiles of the look, with an object",
     Fault("MAPIAdminProfiles", {{"occurrence", 1}, {"result", "0x80040605"}, {"withObject", true}}), kFull,
     full, Lines{"IProfAdmin::Release"} + afterLook},
    {"AdminServices of the look",
     Fault("IProfAdmin::AdminServices", {{"occurrence", 1}, {"result", "0x8004010F"}}), kFull, full,
     Lines{"IProfAdmin::Release"} + afterLook},
    {"AdminServices of the look, with an object",
     Fault("IProfAdmin::AdminServices", {{"occurrence", 1}, {"result", "0x8004010F"}, {"withObject", true}}),
     kFull, full, Lines{"IMsgServiceAdmin::Release", "IProfAdmin::Release"} + afterLook},
    {"GetMsgServiceTable of the look",
     Fault("IMsgServiceAdmin::GetMsgServiceTable", {{"occurrence", 1}, {"result", "0x80004005"}}), kFull,
     full, Lines{"IMsgServiceAdmin::Release", "IProfAdmin::Release"} + afterLook},
    {"HrQueryAllRows of the look", Fault("HrQueryAllRows", {{"occurrence", 1}, {"result", "0x8007000E"}}),
     kFull, full, kWalkGivenBack + afterLook},
#if !defined(_WIN64)
    // The internal opener reads the section for the look: held.
    {"OpenProfileSection of the look: the internal opener takes over",
     Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 1}, {"result", "0x80070005"}}), kFull,
     full, look + afterLook},
    {"internal opener of the look",
     Fault("ISectionOpener::OpenSection", {{"occurrence", 1}, {"result", "0x80070005"}}), kFull, full,
     kWalkGivenBack + afterLook},
#else
    {"OpenProfileSection of the look",
     Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 1}, {"result", "0x80070005"}}), kFull,
     full, kWalkGivenBack + afterLook},
#endif
    {"OpenProfileSection of the look, no object",
     Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 1}, {"noObject", true}}), kFull, full,
     kWalkGivenBack + afterLook},
    {"GetProps of the look", Fault("IProfSect::GetProps", {{"occurrence", 1}, {"result", "0x80004005"}}),
     kFull, full, Lines{"IProfSect::Release"} + kWalkGivenBack + afterLook},

    // The backup: not made, nothing is deleted; forced, the delete goes ahead without it.
    {"MAPIAdminProfiles of the backup",
     Fault("MAPIAdminProfiles", {{"occurrence", 2}, {"result", "0x80040605"}}), Withheld("0x80040605"),
     header + withheld, look + kAccountGivenBack + kWalkGivenBack, kWithheldLine + kCode605},
    {"MAPIAdminProfiles of the backup, forced",
     Fault("MAPIAdminProfiles", {{"occurrence", 2}, {"result", "0x80040605"}}), Forced("0x80040605"),
     header + walk + kDeleted, look + kAccountGivenBack + kWalkGivenBack, kNoBackupLine + kCode605, true},
    {"MAPIAdminProfiles of the backup, with an object",
     Fault("MAPIAdminProfiles", {{"occurrence", 2}, {"result", "0x80040605"}, {"withObject", true}}),
     Withheld("0x80040605"), header + withheld, look + kBackupGivenBack + kAccountGivenBack + kWalkGivenBack,
     kWithheldLine + kCode605},
    {"MAPIAdminProfiles of the backup, with an object, forced",
     Fault("MAPIAdminProfiles", {{"occurrence", 2}, {"result", "0x80040605"}, {"withObject", true}}),
     Forced("0x80040605"), header + walk + kDeleted,
     look + kBackupGivenBack + kAccountGivenBack + kWalkGivenBack, kNoBackupLine + kCode605, true},
    {"MAPIAdminProfiles of the backup, no object",
     Fault("MAPIAdminProfiles", {{"occurrence", 2}, {"noObject", true}}), Withheld("0x00000000"),
     header + withheld, look + kAccountGivenBack + kWalkGivenBack, kWithheldLine + "\n"},
    {"MAPIAdminProfiles of the backup, no object, forced",
     Fault("MAPIAdminProfiles", {{"occurrence", 2}, {"noObject", true}}), Forced("0x00000000"),
     header + walk + kDeleted, look + kAccountGivenBack + kWalkGivenBack, kNoBackupLine + "\n", true},
    {"CopyProfile", Fault("IProfAdmin::CopyProfile", {{"result", "0x8004010F"}}), Withheld("0x8004010F"),
     header + "Profile backup failed 0x8004010F\n" + withheld, look + afterLook,
     kWithheldLine + " (MAPI_E_NOT_FOUND 0x8004010F)\n"},
    {"CopyProfile, forced", Fault("IProfAdmin::CopyProfile", {{"result", "0x8004010F"}}),
     Forced("0x8004010F"), header + "Profile backup failed 0x8004010F\n" + walk + kDeleted, look + afterLook,
     kNoBackupLine + " (MAPI_E_NOT_FOUND 0x8004010F)\n", true},

    // The delete, after a look that found the property and a backup made.
    {"MAPIAdminProfiles of the scan",
     Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"result", "0x80040605"}}), Unread("0x80040605"),
     header + backedUp + "\tDeleting Property\n\n", look + kBackupGivenBack, kAdministrationLine + kCode605},
    {"MAPIAdminProfiles of the scan, with an object",
     Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"result", "0x80040605"}, {"withObject", true}}),
     Unread("0x80040605"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + Lines{"IProfAdmin::Release"}, kAdministrationLine + kCode605},
    {"AdminServices", Fault("IProfAdmin::AdminServices", {{"occurrence", 2}, {"result", "0x8004010F"}}),
     Unread("0x8004010F"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + Lines{"IProfAdmin::Release"},
     kServicesLine + " (MAPI_E_NOT_FOUND 0x8004010F)\n"},
    {"AdminServices, with an object",
     Fault("IProfAdmin::AdminServices", {{"occurrence", 2}, {"result", "0x8004010F"}, {"withObject", true}}),
     Unread("0x8004010F"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + Lines{"IMsgServiceAdmin::Release", "IProfAdmin::Release"},
     kServicesLine + " (MAPI_E_NOT_FOUND 0x8004010F)\n"},
    {"AdminServices, no object", Fault("IProfAdmin::AdminServices", {{"occurrence", 2}, {"noObject", true}}),
     Unread("0x00000000"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + Lines{"IProfAdmin::Release"}, kServicesLine + "\n"},
    {"GetMsgServiceTable",
     Fault("IMsgServiceAdmin::GetMsgServiceTable", {{"occurrence", 2}, {"result", "0x80004005"}}),
     Unread("0x80004005"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + Lines{"IMsgServiceAdmin::Release", "IProfAdmin::Release"},
     kServiceTableLine + " (MAPI_E_CALL_FAILED 0x80004005)\n"},
    {"GetMsgServiceTable, with an object",
     Fault("IMsgServiceAdmin::GetMsgServiceTable",
           {{"occurrence", 2}, {"result", "0x80004005"}, {"withObject", true}}),
     Unread("0x80004005"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack +
         Lines{"IMAPITable::Release", "IMsgServiceAdmin::Release", "IProfAdmin::Release"},
     kServiceTableLine + " (MAPI_E_CALL_FAILED 0x80004005)\n"},
    {"GetMsgServiceTable, no object",
     Fault("IMsgServiceAdmin::GetMsgServiceTable", {{"occurrence", 2}, {"noObject", true}}),
     Unread("0x00000000"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + Lines{"IMsgServiceAdmin::Release", "IProfAdmin::Release"},
     kServiceTableLine + "\n"},
    {"HrQueryAllRows", Fault("HrQueryAllRows", {{"occurrence", 2}, {"result", "0x8007000E"}}),
     Unread("0x8007000E"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + kWalkGivenBack,
     kServiceTableLine + " (MAPI_E_NOT_ENOUGH_MEMORY 0x8007000E)\n"},
    {"HrQueryAllRows, with rows",
     Fault("HrQueryAllRows", {{"occurrence", 2}, {"result", "0x8007000E"}, {"withObject", true}}),
     Unread("0x8007000E"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + kWalkGivenBack,
     kServiceTableLine + " (MAPI_E_NOT_ENOUGH_MEMORY 0x8007000E)\n"},
    {"HrQueryAllRows, no rows", Fault("HrQueryAllRows", {{"occurrence", 2}, {"noObject", true}}),
     Unread("0x00000000"), header + backedUp + "\tDeleting Property\n\n",
     look + kBackupGivenBack + kWalkGivenBack, kServiceTableLine + "\n"},
#if !defined(_WIN64)
    {"OpenProfileSection: the internal opener takes over",
     Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 2}, {"result", "0x80070005"}}), kFull,
     full, look + kBackupGivenBack + kAccountGivenBack + kWalkGivenBack},
    {"OpenProfileSection, with an object",
     Fault("IMsgServiceAdmin::OpenProfileSection",
           {{"occurrence", 2}, {"result", "0x80070005"}, {"withObject", true}}),
     kFull, full, look + kBackupGivenBack + Lines{"IProfSect::Release"} + kAccountGivenBack + kWalkGivenBack},
    {"OpenProfileSection, no object",
     Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 2}, {"noObject", true}}),
     Unopened("0x00000000"), header + backedUp + walk, look + kBackupGivenBack + kWalkGivenBack,
     kSectionLine + "\n"},
    // The section refuses forced access: the look reads it through the opener's first occurrence.
    {"internal opener after a refused forced open",
     Fault("ISectionOpener::OpenSection", {{"occurrence", 2}, {"result", "0x80070005"}}),
     Unopened("0x80070005"), header + backedUp + walk, look + kBackupGivenBack + kWalkGivenBack,
     kSectionLine + kCodeNoAccess},
    {"internal opener, with an object",
     Fault("ISectionOpener::OpenSection",
           {{"occurrence", 2}, {"result", "0x80070005"}, {"withObject", true}}),
     Unopened("0x80070005"), header + backedUp + walk,
     look + kBackupGivenBack + Lines{"IProfSect::Release"} + kWalkGivenBack, kSectionLine + kCodeNoAccess},
    {"internal opener, no object",
     Fault("ISectionOpener::OpenSection", {{"occurrence", 2}, {"noObject", true}}), Unopened("0x00000000"),
     header + backedUp + walk, look + kBackupGivenBack + kWalkGivenBack, kSectionLine + "\n"},
#else
    // A 64-bit build has no internal opener to fall back on: a refused forced open ends the
    // account without a message.
    {"OpenProfileSection: the account is skipped",
     Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 2}, {"result", "0x80070005"}}),
     Unopened("0x80070005"), header + backedUp + walk, look + kBackupGivenBack + kWalkGivenBack,
     kSectionLine + kCodeNoAccess},
    {"OpenProfileSection, with an object",
     Fault("IMsgServiceAdmin::OpenProfileSection",
           {{"occurrence", 2}, {"result", "0x80070005"}, {"withObject", true}}),
     Unopened("0x80070005"), header + backedUp + walk,
     look + kBackupGivenBack + Lines{"IProfSect::Release"} + kWalkGivenBack, kSectionLine + kCodeNoAccess},
    {"OpenProfileSection, no object",
     Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 2}, {"noObject", true}}),
     Unopened("0x00000000"), header + backedUp + walk, look + kBackupGivenBack + kWalkGivenBack,
     kSectionLine + "\n"},
#endif
    {"GetProps",
     Fault("IProfSect::GetProps", {{"occurrence", 2}, {"result", "0x80004005"}}),
     {kBackedUpRow, AccountRow("A", "unreadable", "", "0x80004005")},
     header + backedUp + walk + "Error (0x80004005): Could not locate property.\n",
     look + kBackupGivenBack + Lines{"IProfSect::Release"} + kWalkGivenBack},
    {"DeleteProps",
     Fault("IProfSect::DeleteProps", {{"result", "0x80004005"}}),
     {kBackedUpRow, AccountRow("A", "delete-failed", "42", "0x80004005")},
     header + backedUp + walk + kLocated + "\n\tDeleting Property\n\t\tFailed to delete property.\n",
     look + kBackupGivenBack + kAccountGivenBack + kWalkGivenBack},
  };
  for (const InjectedFailure& f : failures) {
    SCOPED_TRACE(f.name);
    json section = Found();
    // The internal opener is only reached when the forced open is refused.
    if (f.fault["call"] == "ISectionOpener::OpenSection") section["refuseForceAccess"] = true;
    WriteStore(WorkStore({Exchange("A", kUid1)}, {{kUid1, section}}, {f.fault}));
    const ToolRun run = Run(true, f.rows, kFoundTag, f.errors, f.force);
    EXPECT_EQ(run.output, TextModeBytes(f.output));
    EXPECT_EQ(GivenBack(run.journal), f.givenBack);
    EXPECT_EQ(Only(run.journal, {"Fault", "StoreWrite"}), Lines{});
    bool faulted = false;
    for (const std::string& line : run.journal) faulted = faulted || line.find(" fault") != std::string::npos;
    EXPECT_TRUE(faulted) << "the fault was not reached";
  }
}

TEST_F(AccountScanEndToEnd, FailureOfEachLookUpOfTheAdministrationObjectWithTheDefaultProfile) {
  // Without "-p" the default lookup asks for the administration object first, then the look,
  // the backup and the scan.
  const std::string header = kBanner + "Profile: Work\nProperty: 0x66000003\nBacking up profile Work\n";
  const std::string backedUp = "Profile backed up to Work-KorvaneBackup-<stamp>\n\tDeleting Property\n\n";
  struct Case {
    int occurrence;
    std::string output;
    ExpectedTable table;
  };
  const std::vector<Case> cases = {
      {1, kBanner + "No profile found\n", {",,,no-profile,,0x80040605,"}},
      // The look could not tell: deleted as if it were held.
      {2,
       header + backedUp + "Examining account A\n" + kDeleted,
       {kBackedUpRow, AccountRow("A", "deleted", "42")}},
      {3,
       header + "\tNothing is deleted without a backup (-f deletes all the same).\n\nExamining account A\n" +
           kLocated,
       {WorkRow("backup-failed", "0x80040605"), AccountRow("A", "located", "42")}},
      {4, header + backedUp, {kBackedUpRow, WorkRow("profile-unread", "0x80040605")}},
  };
  for (const auto& [occurrence, output, table] : cases) {
    SCOPED_TRACE(occurrence);
    WriteStore(
        WorkStore({Exchange("A", kUid1)}, {{kUid1, Found()}},
                  {Fault("MAPIAdminProfiles", {{"occurrence", occurrence}, {"result", "0x80040605"}})}));
    ClearJournal();
    ProcessResult result = RunTool({"-d", kFoundTag}, table);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(WithoutStamp(result.output), TextModeBytes(output));
    EXPECT_TRUE(NothingLeftAlive());
    EXPECT_TRUE(NothingLeftAtUnload());
  }
}

}  // namespace
