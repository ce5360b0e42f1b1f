// korvane.exe -r under Wine against the simulated provider: a property missing from an account's
// section is put back from the newest backup of the profile that holds it; a present one is left
// as it is; the backups are only read. Bytes of the output, the journal and the store.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/status_run.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

// Without "0x", as the command line takes it here; the store's sections and the printed lines
// carry the same tag with the prefix.
constexpr char kTag[] = "6620001E";

constexpr char kOldest[] = "Work-KorvaneBackup-2026-03-05-09:07:02";
constexpr char kMiddle[] = "Work-KorvaneBackup-2026-03-10-08:00:00";
constexpr char kNewest[] = "Work-KorvaneBackup-2026-11-01-00:00:00";

// The property under test stands after the other one because a restored property goes last. A
// section that began as Without() and got the value back is therefore equal to Text(value), which
// the tests use to check the store.
json Text(const char* value) {
  return SectionWith({Property("0x66000003", 7), Property("0x6620001E", value)});
}
// The section as it stands once the property is deleted: the other property stays, so a restore
// that replaced the whole section instead of adding to it would show.
json Without() { return SectionWith({Property("0x66000003", 7)}); }

// "Work", the default profile: accounts A and B (and a personal folder between them).
json Work(const json& sectionA, const json& sectionB) {
  // The folder service has no section UID and must leave no trace in the output: the expected
  // texts go straight from Ann's lines to Desk's.
  return DefaultProfile("Work",
                        {Exchange("Mailbox - Ann", kUid1), Service("MSPST MS", "Folders", nullptr),
                         Exchange("Mailbox - Desk", kUid2)},
                        {{kUid1, sectionA}, {kUid2, sectionB}});
}

// A backup of Work as a delete run leaves it: the same services, these sections.
json BackupOfWork(const char* name, const json& sectionA, const json& sectionB) {
  // The sections keep the UIDs of the live profile. An account is matched to its backup through
  // them, so kUid1 in the backup answers for Ann and kUid2 for Desk.
  return BackupCopy(Work(sectionA, sectionB), name);
}

std::string Header(const std::string& profile = "Work") {
  return "Profile: " + profile + "\nProperty: 0x6620001E\n";
}
std::string TextLines(const std::string& value) {
  return "\t\tProperty tag: 0x6620001E\n\t\tValue: " + value + "\n";
}
// The block for a restore that succeeds: the backup's name, the value read from it, then the
// result of the write. A failed write shares all but the last line, so SetPropsFailing spells its
// text out.
std::string Restored(const std::string& backup, const std::string& valueLines) {
  return "\tFound in backup " + backup + "\n" + valueLines + "\n\tRestoring Property\n" +
         "\t\tSucceeded in restoring property.\n";
}
// Also expected when backups exist but each was passed over without a line, for example because
// its section lacks the property.
const std::string kInNoBackup = "\tThis property is in no backup of this account.\n";
const std::string kPresent = "\tThe property is present; left as it is.\n";
const std::string kAnn = "Examining account Mailbox - Ann\n";
const std::string kDesk = "Examining account Mailbox - Desk\n";

// The table's row of an account of a profile, for the property 0x6620001E unless named.
std::string Row(const std::string& account, const std::string& outcome, const std::string& value = "",
                const std::string& code = "", const std::string& backup = "",
                const std::string& profile = "Work", const std::string& tag = "0x6620001E") {
  return profile + "," + account + "," + tag + "," + outcome + "," + value + "," + code + "," + backup;
}
const std::string kAnnAccount = "Mailbox - Ann";
const std::string kDeskAccount = "Mailbox - Desk";

class PropertyRestore : public StatusRunFixture {
 protected:
  // A restore run: exit status 0 (no -e), the output as text, and no backup ever written to.
  StatusRun Restore(const std::vector<std::string>& arguments, const ExpectedTable& table) {
    StatusRun run = RunWithStatus(arguments, table);
    EXPECT_EQ(run.status, 0u);
    for (const std::string& line :
         Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection", "ISectionOpener::"})) {
      // The live section with MAPI_MODIFY, a backup's without; nothing else.
      const bool live = line.find(" flags=0x00080001") != std::string::npos ||
                        line.find("OpenSection # uid=") != std::string::npos;
      const bool backup = line.find(" flags=0x00080000") != std::string::npos ||
                          line.find(" flags=0x00000000") != std::string::npos;
      EXPECT_TRUE(live || backup) << line;
    }
    EXPECT_EQ(
        Only(run.journal, {"IProfAdmin::CopyProfile", "IProfSect::DeleteProps", "IProfSect::SaveChanges"}),
        Lines{});
    return run;
  }

  // The index is the place in the store's profile table: 0 is the profile written first, and a
  // backup made by a delete run on a store with one profile lands at 1.
  json Stored(size_t profile) { return ReadStore()["profiles"][profile]; }
  json StoredProperties(size_t profile, const char* uid) {
    return Stored(profile)["sections"][uid]["properties"];
  }
};

// --- Every type that SetProps stores comes back as it was ---------------------------------

struct TypeCase {
  const char* name;
  const char* tag;    // hex, as the store and the command line take it
  json value;         // in the form the store writes it back; null for a type without a value
  std::string lines;  // the value's lines, as a located property prints them
  std::string field;  // the table's Value field
};

json PropertyOf(const TypeCase& c) {
  json p = {{"tag", std::string("0x") + c.tag}};
  // A type without a value gets no "value" key at all, rather than a key holding null.
  if (!c.value.is_null()) p["value"] = c.value;
  return p;
}

class EveryStoredType : public PropertyRestore, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(EveryStoredType, DeleteThenRestoreGivesBackTheValueInEveryAccount) {
  const TypeCase& c = GetParam();
  // Each account holds the property after another one, so that a restored one, which goes last,
  // stands where it stood.
  const json section = SectionWith({Property("0x66000003", 7), PropertyOf(c)});
  WriteStore(Store({Work(section, section)}));
  const json before = ReadStore()["profiles"][0];

  const std::string tag = std::string("0x") + c.tag;
  const StatusRun deleted =
      RunWithStatus({"-d", c.tag}, {"Work,,,backed-up,,,Work-KorvaneBackup-<stamp>",
                                    Row(kAnnAccount, "deleted", c.field, "", "", "Work", tag),
                                    Row(kDeskAccount, "deleted", c.field, "", "", "Work", tag)});
  ASSERT_EQ(Only(deleted.journal, {"IProfSect::DeleteProps"}).size(), 2u);
  ASSERT_EQ(StoredProperties(0, kUid1), json::array({Property("0x66000003", 7)}));
  const std::string backup = Stored(1)["name"];

  const StatusRun run =
      Restore({"-r", c.tag}, {Row(kAnnAccount, "restored", c.field, "", backup, "Work", tag),
                              Row(kDeskAccount, "restored", c.field, "", backup, "Work", tag)});
  const std::string property = std::string("Property: 0x") + c.tag + "\n";
  const std::string restored = Restored(backup, c.lines);
  EXPECT_EQ(run.output, TextModeBytes(kBanner + "Profile: Work\n" + property +
                                      "Backups of this profile: 1\n\n" + kAnn + restored + kDesk + restored));
  const std::string setProps =
      std::string("IProfSect::SetProps # values=0x") + c.tag + " problems=null -> 0x00000000 stored=1";
  EXPECT_EQ(Only(run.journal, {"IProfSect::SetProps"}), (Lines{setProps, setProps}));
  EXPECT_EQ(Stored(0), before) << "the profile is not as it was before the delete";
}

INSTANTIATE_TEST_SUITE_P(
    Types, EveryStoredType,
    ::testing::Values(
        TypeCase{"I2", "66010002", -2,
                 "\t\tProperty tag: 0x66010002\n\t\tValue: -2\n\t\tAlternate value: 0xFFFFFFFE\n", "-2"},
        TypeCase{"Long", "66010003", -1,
                 "\t\tProperty tag: 0x66010003\n\t\tValue: -1\n\t\tAlternate value: 0xFFFFFFFF\n", "-1"},
        TypeCase{"R4", "66010004", 1.5, "\t\tProperty tag: 0x66010004\n\t\tValue: 1.500000\n", "1.500000"},
        TypeCase{"Double", "66010005", 0.1, "\t\tProperty tag: 0x66010005\n\t\tValue: 0.100000\n",
                 "0.100000"},
        TypeCase{
            "Currency", "66010006", "-1",
            "\t\tProperty tag: 0x66010006\n\t\tValue: -.0001\n\t\tAlternate value: 0xFFFFFFFF:0xFFFFFFFF\n",
            "-.0001"},
        TypeCase{"AppTime", "66010007", 45000.25, "\t\tProperty tag: 0x66010007\n\t\tValue: 45000.250000\n",
                 "45000.250000"},
        TypeCase{"Boolean", "6601000B", true, "\t\tProperty tag: 0x6601000B\n\t\tValue: true\n", "true"},
        TypeCase{"BooleanRawValue", "6601000B", 2, "\t\tProperty tag: 0x6601000B\n\t\tValue: true\n", "true"},
        TypeCase{"I8", "66010014", "4294967296",
                 "\t\tProperty tag: 0x66010014\n\t\tValue: 0x00000001:0x00000000\n\t\tAlternate value: "
                 "4294967296\n",
                 "0x00000001:0x00000000"},
        TypeCase{"String8", "6601001E", "Caf\u00e9", "\t\tProperty tag: 0x6601001E\n\t\tValue: Caf\xe9\n",
                 "Caf\xC3\xA9"},
        TypeCase{"String8Empty", "6601001E", "", "\t\tProperty tag: 0x6601001E\n", ""},
        TypeCase{"Unicode", "6601001F", "Ann\u00e9 \u2603",
                 "\t\tProperty tag: 0x6601001F\n\t\tValue: Ann\xe9 ?\n", "Ann\xC3\xA9 \xE2\x98\x83"},
        TypeCase{"Binary", "66010102", "00112233", "\t\tProperty tag: 0x66010102\n\t\tValue: Size: 4 bytes\n",
                 "Size: 4 bytes"},
        TypeCase{"BinaryEmpty", "66010102", "", "\t\tProperty tag: 0x66010102\n\t\tValue: Size: 0 bytes\n",
                 "Size: 0 bytes"},
        TypeCase{"SysTime", "66010040", "133500000000000000", "\t\tProperty tag: 0x66010040\n", ""},
        TypeCase{"Clsid", "66010048", "00112233445566778899AABBCCDDEEFF", "\t\tProperty tag: 0x66010048\n",
                 ""},
        TypeCase{"Null", "66010001", nullptr, "\t\tProperty tag: 0x66010001\n", ""},
        TypeCase{"MultiI2", "66011002", json::array({1, -1}), "\t\tProperty tag: 0x66011002\n", ""},
        TypeCase{"MultiLong", "66011003", json::array({-1, 2}), "\t\tProperty tag: 0x66011003\n", ""},
        TypeCase{"MultiR4", "66011004", json::array({0.5}), "\t\tProperty tag: 0x66011004\n", ""},
        TypeCase{"MultiDouble", "66011005", json::array({0.1, -2.0}), "\t\tProperty tag: 0x66011005\n", ""},
        TypeCase{"MultiCurrency", "66011006", json::array({"-1", "10000"}), "\t\tProperty tag: 0x66011006\n",
                 ""},
        TypeCase{"MultiAppTime", "66011007", json::array({1.25}), "\t\tProperty tag: 0x66011007\n", ""},
        TypeCase{"MultiSysTime", "66011040", json::array({"1", "18446744073709551615"}),
                 "\t\tProperty tag: 0x66011040\n", ""},
        TypeCase{"MultiString8", "6601101E", json::array({"a", "", "\u00ff"}),
                 "\t\tProperty tag: 0x6601101E\n", ""},
        TypeCase{"MultiUnicode", "6601101F", json::array({"\u2603", "b"}), "\t\tProperty tag: 0x6601101F\n",
                 ""},
        TypeCase{"MultiBinary", "66011102", json::array({"00", ""}), "\t\tProperty tag: 0x66011102\n", ""},
        TypeCase{"MultiClsid", "66011048", json::array({"000102030405060708090A0B0C0D0E0F"}),
                 "\t\tProperty tag: 0x66011048\n", ""},
        TypeCase{"MultiI8", "66011014", json::array({"-9223372036854775808"}),
                 "\t\tProperty tag: 0x66011014\n", ""},
        TypeCase{"MultiEmpty", "6601101E", json::array(), "\t\tProperty tag: 0x6601101E\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Which backup is chosen ---------------------------------------------------------------

TEST_F(PropertyRestore, TheNewestBackupThatHoldsItByTimeNotByTableOrder) {
  // In table order: the oldest (holding "old"), the newest (without it: a second delete run
  // found nothing to delete) and the middle one (holding "middle").
  WriteStore(
      Store({Work(Without(), Without()), BackupOfWork(kOldest, Text("old"), Text("old desk")),
             BackupOfWork(kNewest, Without(), Without()), BackupOfWork(kMiddle, Text("middle"), Without())}));
  const json backupsBefore = ReadStore()["profiles"];

  const StatusRun run = Restore({"-r", kTag}, {Row(kAnnAccount, "restored", "middle", "", kMiddle),
                                               Row(kDeskAccount, "restored", "old desk", "", kOldest)});
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 3\n\n" + kAnn +
                                      Restored(kMiddle, TextLines("middle")) + kDesk +
                                      Restored(kOldest, TextLines("old desk"))));
  // Each backup's services are obtained once, newest first, before the walk, and given back
  // after it in the reverse order.
  const auto admin = [](const char* name) {
    return std::string("IProfAdmin::AdminServices # profile=\"") + name +
           "\" password=null ui=0x00000000 flags=0x00000000 -> 0x00000000 out=IMsgServiceAdmin#";
  };
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::AdminServices"}),
            (Lines{admin(kNewest), admin(kMiddle), admin(kOldest), admin("Work")}));
  // Account A reads the newest and the middle backup; B all three.
  const std::string openA = std::string("IMsgServiceAdmin::OpenProfileSection # uid=") + kUid1 +
                            " interface=null flags=0x00080000 -> 0x00000000 out=IProfSect#";
  const std::string openB = std::string("IMsgServiceAdmin::OpenProfileSection # uid=") + kUid2 +
                            " interface=null flags=0x00080000 -> 0x00000000 out=IProfSect#";
  EXPECT_EQ(Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection"}),
            (Lines{std::string("IMsgServiceAdmin::OpenProfileSection # uid=") + kUid1 +
                       " interface=null flags=0x00080001 -> 0x00000000 out=IProfSect#",
                   openA, openA,
                   std::string("IMsgServiceAdmin::OpenProfileSection # uid=") + kUid2 +
                       " interface=null flags=0x00080001 -> 0x00000000 out=IProfSect#",
                   openB, openB, openB}));
  // Everything of the walk is given back before the backups' services, the last opened first,
  // and the profile administration object last of all.
  const Lines givenBack = GivenBack(run.journal);
  const Lines tail(givenBack.end() - 8, givenBack.end());
  EXPECT_EQ(tail, (Lines{"FreeProws", "IMAPITable::Release", "IMsgServiceAdmin::Release",
                         "IProfAdmin::Release", "IMsgServiceAdmin::Release", "IMsgServiceAdmin::Release",
                         "IMsgServiceAdmin::Release", "IProfAdmin::Release"}));

  EXPECT_EQ(StoredProperties(0, kUid1), Text("middle")["properties"]);
  EXPECT_EQ(StoredProperties(0, kUid2), Text("old desk")["properties"]);
  const json after = ReadStore()["profiles"];
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(after[i]["sections"], backupsBefore[i]["sections"]) << "backup " << i << " was changed";
  }
}

TEST_F(PropertyRestore, ANameThatOnlyLooksLikeABackupIsIgnored) {
  WriteStore(Store({Work(Without(), Without()),
                    BackupOfWork("Work-KorvaneBackup-2027-1-1-0:0:0", Text("a"), Text("a")),
                    BackupOfWork("Work-KorvaneBackup-2027-01-01-00:00:00 old", Text("b"), Text("b")),
                    BackupOfWork("Work2-KorvaneBackup-2027-01-01-00:00:00", Text("c"), Text("c")),
                    BackupOfWork("Work-KorvaneBackup-", Text("d"), Text("d")),
                    BackupOfWork(kOldest, Text("real"), Without())}));
  const StatusRun run = Restore(
      {"-r", kTag}, {Row(kAnnAccount, "restored", "real", "", kOldest), Row(kDeskAccount, "in-no-backup")});
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                                      Restored(kOldest, TextLines("real")) + kDesk + kInNoBackup));
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::AdminServices"}).size(), 2u) << "only the backup and Work itself";
}

// Without a backup of its own (another profile's does not count) the accounts are examined,
// read-only, and nothing is written; each account that lacks the property is said on standard error.
TEST_F(PropertyRestore, NoBackupExaminesTheAccountsAndWritesNothing) {
  WriteStore(Store({Work(Without(), Without()),
                    BackupOfWork("Home-KorvaneBackup-2026-03-05-09:07:02", Text("x"), Text("x")),
                    Profile("Home", {}, json::object())}));
  const json before = ReadStore();
  const StatusRun run = RunWithStatus(
      {"-r", kTag},
      {"Work,,,no-backup,,,", Row(kAnnAccount, "in-no-backup"), Row(kDeskAccount, "in-no-backup")}, true);
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "No backup of this profile found\n\n" + kAnn +
                                      kInNoBackup + kDesk + kInNoBackup));
  EXPECT_EQ(
      run.errors,
      TextModeBytes("korvane: the property is missing from account \"Mailbox - Ann\" in profile \"Work\", "
                    "and the profile has no backup\n"
                    "korvane: the property is missing from account \"Mailbox - Desk\" in profile "
                    "\"Work\", and the profile has no backup\n"));
  EXPECT_EQ(
      Only(run.journal, {"IProfAdmin::AdminServices"}),
      Lines{"IProfAdmin::AdminServices # profile=\"Work\" password=null ui=0x00000000 flags=0x00000000 -> "
            "0x00000000 out=IMsgServiceAdmin#"});
  for (const std::string& line : Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection"})) {
    EXPECT_NE(line.find(" flags=0x00080000 "), std::string::npos) << line;
  }
  EXPECT_EQ(Only(run.journal, {"IProfSect::SetProps", "IProfSect::SaveChanges", "IProfAdmin::CopyProfile"}),
            Lines{});
  EXPECT_EQ(ReadStore(), before);
}

// --- What each account meets ---------------------------------------------------------------

TEST_F(PropertyRestore, AnAccountAddedAfterTheBackupIsInNoBackup) {
  json work = Work(Without(), Without());
  work["services"].push_back(Exchange("Mailbox - New", kUid3));
  work["sections"][kUid3] = Without();
  WriteStore(Store({work, BackupOfWork(kOldest, Text("ann"), Text("desk"))}));
  const StatusRun run = Restore({"-r", kTag}, {Row(kAnnAccount, "restored", "ann", "", kOldest),
                                               Row(kDeskAccount, "restored", "desk", "", kOldest),
                                               Row("Mailbox - New", "in-no-backup")});
  EXPECT_EQ(run.output,
            TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                          Restored(kOldest, TextLines("ann")) + kDesk + Restored(kOldest, TextLines("desk")) +
                          "Examining account Mailbox - New\n" + kInNoBackup));
  EXPECT_EQ(StoredProperties(0, kUid3), Without()["properties"]);
}

TEST_F(PropertyRestore, APropertyPresentAgainIsLeftAsItIs) {
  WriteStore(Store({Work(Text("set again"), Without()), BackupOfWork(kOldest, Text("old"), Text("desk"))}));
  const StatusRun run = Restore(
      {"-r", kTag}, {Row(kAnnAccount, "present"), Row(kDeskAccount, "restored", "desk", "", kOldest)});
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                                      kPresent + kDesk + Restored(kOldest, TextLines("desk"))));
  // Account A opens no backup section; only B's property is written.
  EXPECT_EQ(Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection"}).size(), 3u);
  EXPECT_EQ(Only(run.journal, {"IProfSect::SetProps"}).size(), 1u);
  EXPECT_EQ(StoredProperties(0, kUid1), Text("set again")["properties"]);
}

TEST_F(PropertyRestore, ABackupSectionRefusingForcedAccess) {
  json refusing = Text("old");
  refusing["refuseForceAccess"] = true;
  WriteStore(Store({Work(Without(), Without()), BackupOfWork(kOldest, refusing, Without())}));
#if defined(_WIN64)
  const std::vector<std::string> rows = {Row(kAnnAccount, "in-no-backup"), Row(kDeskAccount, "in-no-backup")};
#else
  const std::vector<std::string> rows = {Row(kAnnAccount, "restored", "old", "", kOldest),
                                         Row(kDeskAccount, "in-no-backup")};
#endif
  const StatusRun run = Restore({"-r", kTag}, rows);
  const Lines opens = Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection # uid=" + std::string(kUid1),
                                         "ISectionOpener::OpenSection"});
  const std::string live = std::string("IMsgServiceAdmin::OpenProfileSection # uid=") + kUid1 +
                           " interface=null flags=0x00080001 -> 0x00000000 out=IProfSect#";
  const std::string refused = std::string("IMsgServiceAdmin::OpenProfileSection # uid=") + kUid1 +
                              " interface=null flags=0x00080000 -> 0x80070005 out=null";
#if defined(_WIN64)
  // The 64-bit build has no internal opener: the backup is passed over without a line.
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                                      kInNoBackup + kDesk + kInNoBackup));
  EXPECT_EQ(opens, (Lines{live, refused}));
  EXPECT_EQ(StoredProperties(0, kUid1), Without()["properties"]);
#else
  // The internal opener reads it, still without MAPI_MODIFY.
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                                      Restored(kOldest, TextLines("old")) + kDesk + kInNoBackup));
  EXPECT_EQ(opens, (Lines{live, refused,
                          std::string("ISectionOpener::OpenSection # uid=") + kUid1 +
                              " flags=0x00000000 -> 0x00000000 out=IProfSect#"}));
  EXPECT_EQ(StoredProperties(0, kUid1), Text("old")["properties"]);
#endif
}

TEST_F(PropertyRestore, SetPropsFailing) {
  WriteStore(Store({Work(Without(), Without()), BackupOfWork(kOldest, Text("ann"), Text("desk"))},
                   {Fault("IProfSect::SetProps", {{"occurrence", 1}, {"result", "0x80070005"}})}));
  const StatusRun run = Restore({"-r", kTag}, {Row(kAnnAccount, "restore-failed", "", "0x80070005"),
                                               Row(kDeskAccount, "restored", "desk", "", kOldest)});
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                                      "\tFound in backup " + kOldest + "\n" + TextLines("ann") +
                                      "\n\tRestoring Property\n\t\tFailed to restore property.\n" + kDesk +
                                      Restored(kOldest, TextLines("desk"))));
  EXPECT_EQ(Only(run.journal, {"IProfSect::SetProps"}),
            (Lines{"IProfSect::SetProps # values=0x6620001E problems=null -> 0x80070005 stored=0 fault",
                   "IProfSect::SetProps # values=0x6620001E problems=null -> 0x00000000 stored=1"}));
  EXPECT_EQ(StoredProperties(0, kUid1), Without()["properties"]);
  EXPECT_EQ(StoredProperties(0, kUid2), Text("desk")["properties"]);
}

TEST_F(PropertyRestore, TheLiveSectionGivingAnotherErrorIsReportedAndNotWritten) {
  // GetProps occurrence 1 is account A's live section.
  WriteStore(Store({Work(Without(), Without()), BackupOfWork(kOldest, Text("ann"), Text("desk"))},
                   {Fault("IProfSect::GetProps", {{"occurrence", 1}, {"errorValue", "0x8007000E"}})}));
  const StatusRun run = Restore({"-r", kTag}, {Row(kAnnAccount, "unreadable", "", "0x8007000E"),
                                               Row(kDeskAccount, "restored", "desk", "", kOldest)});
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                                      "\tCould not locate property. Error (0x8007000e)\n" + kDesk +
                                      Restored(kOldest, TextLines("desk"))));
  EXPECT_EQ(Only(run.journal, {"IProfSect::SetProps"}).size(), 1u);
}

TEST_F(PropertyRestore, ABackupThatCannotBeOpenedIsLeftOut) {
  // AdminServices occurrence 1 is the newest backup's.
  WriteStore(Store({Work(Without(), Without()), BackupOfWork(kOldest, Text("old"), Text("old desk")),
                    BackupOfWork(kNewest, Text("new"), Text("new desk"))},
                   {Fault("IProfAdmin::AdminServices",
                          {{"occurrence", 1}, {"result", "0x8004011D"}, {"withObject", true}})}));
  const StatusRun run = Restore({"-r", kTag}, {"Work,,,backup-unopened,,0x8004011D," + std::string(kNewest),
                                               Row(kAnnAccount, "restored", "old", "", kOldest),
                                               Row(kDeskAccount, "restored", "old desk", "", kOldest)});
  EXPECT_EQ(run.output,
            TextModeBytes(kBanner + Header() + "Backups of this profile: 2\n\n" + "Could not open backup " +
                          kNewest + " (0x8004011D)\n" + kAnn + Restored(kOldest, TextLines("old")) + kDesk +
                          Restored(kOldest, TextLines("old desk"))));
}

// --- What a backup's section answers -------------------------------------------------------

struct BackupReadCase {
  const char* name;
  json answer;        // of GetProps occurrence 2: account A's read of the newest backup
  std::string lines;  // printed for that backup before the older one is tried
  std::string code;   // of the table's row for that backup; empty: none
};

class BackupRead : public PropertyRestore, public ::testing::WithParamInterface<BackupReadCase> {};

TEST_P(BackupRead, AnUnreadableBackupIsReportedAndAnotherHolderIsTried) {
  const BackupReadCase& c = GetParam();
  WriteStore(Store({Work(Without(), Text("desk now")), BackupOfWork(kOldest, Text("old"), Without()),
                    BackupOfWork(kNewest, Text("new"), Without())},
                   {Fault("IProfSect::GetProps", c.answer)}));
  std::vector<std::string> rows;
  if (!c.code.empty()) rows.push_back(Row(kAnnAccount, "backup-unread", "", c.code, kNewest));
  rows.push_back(Row(kAnnAccount, "restored", "old", "", kOldest));
  rows.push_back(Row(kDeskAccount, "present"));
  const StatusRun run = Restore({"-r", kTag}, rows);
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 2\n\n" + kAnn + c.lines +
                                      Restored(kOldest, TextLines("old")) + kDesk + kPresent));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BackupRead,
    ::testing::Values(
        BackupReadCase{"Fails",
                       {{"occurrence", 2}, {"result", "0x80040115"}},
                       std::string("\tCould not read backup ") + kNewest + ". Error (0x80040115)\n",
                       "0x80040115"},
        BackupReadCase{"FailsWithAnArray",
                       {{"occurrence", 2}, {"result", "0x80040115"}, {"withObject", true}},
                       std::string("\tCould not read backup ") + kNewest + ". Error (0x80040115)\n",
                       "0x80040115"},
        BackupReadCase{"AnotherErrorValue",
                       {{"occurrence", 2}, {"errorValue", "0x8007000E"}},
                       std::string("\tCould not read backup ") + kNewest + ". Error (0x8007000e)\n",
                       "0x8007000E"},
        BackupReadCase{"NotFoundAsAnErrorValue", {{"occurrence", 2}, {"errorValue", "0x8004010F"}}, "", ""},
        BackupReadCase{"UnderAnotherTag", {{"occurrence", 2}, {"otherTag", "0x6620001F"}}, "", ""},
        BackupReadCase{"NoArray", {{"occurrence", 2}, {"noArray", true}}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertyRestore, EveryProfileFromItsOwnBackups) {
  json home = Profile("Home", {Exchange("Mailbox - Home", kUid1)}, {{kUid1, Without()}});
  json homeBackup = Profile("Home-KorvaneBackup-2026-03-05-09:07:02", {Exchange("Mailbox - Home", kUid1)},
                            {{kUid1, Text("home")}});
  WriteStore(Store({Work(Without(), Without()), home, Profile("Empty", {}, json::object()),
                    BackupOfWork(kOldest, Text("ann"), Text("desk")), homeBackup}));
  const StatusRun run = Restore(
      {"-a", "-r", kTag},
      {Row(kAnnAccount, "restored", "ann", "", kOldest), Row(kDeskAccount, "restored", "desk", "", kOldest),
       Row("Mailbox - Home", "restored", "home", "", "Home-KorvaneBackup-2026-03-05-09:07:02", "Home"),
       "Empty,,,no-backup,,,"});
  EXPECT_EQ(run.output, TextModeBytes(kBanner + Header() + "Backups of this profile: 1\n\n" + kAnn +
                                      Restored(kOldest, TextLines("ann")) + kDesk +
                                      Restored(kOldest, TextLines("desk")) + "\n" + Header("Home") +
                                      "Backups of this profile: 1\n\nExamining account Mailbox - Home\n" +
                                      Restored("Home-KorvaneBackup-2026-03-05-09:07:02", TextLines("home")) +
                                      "\n" + Header("Empty") + "No backup of this profile found\n\n"));
  EXPECT_EQ(StoredProperties(1, kUid1), Text("home")["properties"]);
  // The backups are read, never examined as profiles of their own: each is administered once, and
  // so is each profile, Empty's accounts examined without a backup.
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::AdminServices"}).size(), 5u);
  // The profile table is read once for the whole run, not again for each profile's backups.
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::GetProfileTable"}).size(), 1u);
  EXPECT_EQ(Only(run.journal, {"HrQueryAllRows table=IMAPITable# columns=0x3001001E "}).size(), 1u);
}

}  // namespace
