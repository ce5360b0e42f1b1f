// The run flow of korvane.exe under Wine against the simulated provider: usage text, banner,
// initialisation failure, choice of the profile (default lookup or "-p") and the header lines.
#include <regex>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/store_json.h"

namespace {

std::string Header(const std::string& profile, const std::string& tag) {
  return TextModeBytes(kBanner + "Profile: " + profile + "\nProperty: " + tag + "\n\n");
}

// Brackets keep empty arguments and blanks visible in a failure message: {"-p", "", "1"} is shown
// as [-p][][1].
std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const auto& a : arguments) shown += "[" + a + "]";
  return shown;
}

// Adds nothing to the fixture; it gives the tests below their suite name and the parameterised
// class its base.
class RunFlow : public ProviderFixture {};

// The argument is repeated unchanged between quotes, which makes a stray blank visible: "6620001E
// " keeps its blank in the message.
std::string NotATag(const std::string& argument) {
  return "\"" + argument + "\" is not a property tag: one to eight hexadecimal digits, with or without 0x";
}

// NotATag("zzz") as the table's Value field.
const std::string kNotATagField =
    "\"\"\"zzz\"\" is not a property tag: one to eight hexadecimal digits, with or without 0x\"";

// Exactly one default, so the lookup has one answer; "Home" has no "default" key at all. Neither
// profile has an account, which is why a run on this store prints the header lines and no more.
// The doubled braces matter: a list of name and value pairs becomes a JSON object, while {"name",
// "Home"} alone would become an array of two strings.
const nlohmann::json kOneDefaultProfile = {
    {"profiles", {{{"name", "Work"}, {"default", true}}, {{"name", "Home"}}}}};

// A refused run, whole: the synopsis on standard output (the usage text where it was asked
// for), the mistake on standard error, the status (2, with or without -e, unless the usage text
// was asked for), the table's usage-error row, and the profiles left as they are, also those that
// a delete, a restore or a housekeeping would have changed.
struct RefusedRunCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string mistake;  // the standard error line's text after "korvane: "; empty for -?
  std::string row;      // the -c run's one row; none for -?, whose table is the usage text
};

void PrintTo(const RefusedRunCase& c, std::ostream* os) { *os << Shown(c.arguments); }

class RefusedRun : public RunFlow, public ::testing::WithParamInterface<RefusedRunCase> {};

TEST_P(RefusedRun, PrintsTheUsageTextNamesTheMistakeAndTouchesNothing) {
  const RefusedRunCase& c = GetParam();
  const nlohmann::json store = Store({DefaultProfile("Work", {Exchange("A", kUid1)}, {{kUid1, Found()}}),
                                      BackupCopy(Profile("Work", {Exchange("A", kUid1)}, {{kUid1, Found()}}),
                                                 "Work-KorvaneBackup-2026-03-05-09:07:02")});
  WriteStore(store);
  ProcessResult run =
      RunTool(c.arguments, c.row.empty() ? ExpectedTable::SameAsText() : ExpectedTable{c.row});
  ASSERT_TRUE(run.started);
  // Asked for, the usage text; else the synopsis and a failure, with or without -e.
  EXPECT_EQ(run.output, TextModeBytes(c.mistake.empty() ? kUsage : kSynopsis));
  EXPECT_EQ(run.errors, c.mistake.empty() ? "" : TextModeBytes("korvane: " + c.mistake + "\n"));
  EXPECT_EQ(run.exitCode, c.mistake.empty() ? 0u : 2u);
  EXPECT_TRUE(JournalLines().empty()) << "the provider was called";
  EXPECT_EQ(ReadStore(), store);
}

INSTANTIATE_TEST_SUITE_P(
    RunFlow, RefusedRun,
    ::testing::Values(
        RefusedRunCase{
            "NoArguments", {}, "no property tag was given", ",,,usage-error,no property tag was given,,"},
        RefusedRunCase{"NoArgumentsWithOutcome",
                       {"-e"},
                       "no property tag was given",
                       ",,,usage-error,no property tag was given,,"},
        // Asked for, the usage text is no mistake, also with -e.
        RefusedRunCase{"Help", {"-?"}, "", ""}, RefusedRunCase{"HelpWithOutcome", {"-e", "-?"}, "", ""},
        RefusedRunCase{"TagTypo", {"zzz"}, NotATag("zzz"), ",,,usage-error," + kNotATagField + ",,"},
        RefusedRunCase{
            "TagTypoWithOutcome", {"-e", "zzz"}, NotATag("zzz"), ",,,usage-error," + kNotATagField + ",,"},
        // The mistake is said alone: the profile that is not is never looked for.
        RefusedRunCase{"TagTypoForAProfileThatIsNot",
                       {"-p", "Wrok", "zzz"},
                       NotATag("zzz"),
                       ",,,usage-error," + kNotATagField + ",,"},
        // Runs that would change profiles: nothing is backed up, deleted or restored.
        RefusedRunCase{
            "DeleteOfATagTypo", {"-d", "zzz"}, NotATag("zzz"), ",,,usage-error," + kNotATagField + ",,"},
        RefusedRunCase{"RestoreAndDelete",
                       {"-e", "-r", "-d", kFoundTag},
                       "-r cannot be given with -d",
                       ",,,usage-error,-r cannot be given with -d,,"},
        RefusedRunCase{
            "DeleteKeepingNone",
            {"-e", "-d", "-k", "0", kFoundTag},
            "-d -k needs a count of 1 or more: the new backup is one of those kept",
            ",,,usage-error,-d -k needs a count of 1 or more: the new backup is one of those kept,,"},
        RefusedRunCase{"WithoutABackupWithoutADelete",
                       {"-b", kFoundTag},
                       "-b needs -d",
                       ",,,usage-error,-b needs -d,,"}),
    [](const ::testing::TestParamInfo<RefusedRunCase>& info) { return std::string(info.param.name); });

TEST_F(RunFlow, DefaultProfileAndHeaderLines) {
  WriteStore(kOneDefaultProfile);
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"3001001E"}, Header("Work", "0x3001001E")},
      {{"", "0x3001001e"}, Header("Work", "0x3001001E")},
      {{"0X3001001e", ""}, Header("Work", "0x3001001E")},
      {{"1e"}, Header("Work", "0x0000001E")},
      {{"0"}, Header("Work", "0x00000000")},
      {{"00000000"}, Header("Work", "0x00000000")},
      {{"FFFFFFFF"}, Header("Work", "0xFFFFFFFF")},
  };
  for (const auto& [arguments, expected] : cases) {
    ClearJournal();
    // Work has no account: the table has no row.
    ProcessResult run = RunTool(arguments, {});
    EXPECT_EQ(run.output, expected) << Shown(arguments);
    EXPECT_EQ(run.errors, "") << Shown(arguments);
    EXPECT_EQ(run.exitCode, 0u) << Shown(arguments);
    EXPECT_TRUE(NothingLeftAlive()) << Shown(arguments);
    EXPECT_EQ(Only(JournalLines(), {"MAPIUninitialize"}).size(), 1u) << Shown(arguments);
  }
  // The lookup gives back what it obtained in reverse order: the row set, the profile table,
  // the profile administration object; only then does the walk begin.
  ClearJournal();
  RunTool({"3001001E"}, {});
  const auto journal = JournalLines();
  std::vector<std::string> lookup;  // up to the first release of the administration object
  for (size_t i = 0; i < journal.size() && (lookup.empty() || lookup.back() != "IProfAdmin::Release"); ++i) {
    for (const char* kind : {"MAPIAdminProfiles", "IProfAdmin::GetProfileTable", "HrQueryAllRows",
                             "FreeProws", "IMAPITable::Release", "IProfAdmin::Release"}) {
      if (journal[i].rfind(kind, 0) == 0) lookup.push_back(kind);
    }
  }
  EXPECT_EQ(lookup,
            (std::vector<std::string>{"MAPIAdminProfiles", "IProfAdmin::GetProfileTable", "HrQueryAllRows",
                                      "FreeProws", "IMAPITable::Release", "IProfAdmin::Release"}));
}

TEST_F(RunFlow, NamedProfileIsUsedAsGivenWithoutLookingUpTheDefault) {
  WriteStore(kOneDefaultProfile);
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
    ExpectedTable table;
  };
  std::vector<Case> cases = {
      {{"-p", "Home", "3001001E"}, Header("Home", "0x3001001E"), {}},
      {{"-p", "", "3001001E"}, Header("", "0x3001001E"), {",,,profile-unread,,0x8004010F,"}},
      // Named -d, nothing deleted.
      {{"-p", "-d", "3001001E"}, Header("-d", "0x3001001E"), {"-d,,,profile-unread,,0x8004010F,"}},
      {{"-p", "No Such Profile", "1"},
       Header("No Such Profile", "0x00000001"),
       {"No Such Profile,,,profile-unread,,0x8004010F,"}},
  };
  // "Profile: %s\n" of 511, 512 and 513 bytes and of a few thousand: each printed whole, once.
  for (size_t lineLength : {511u, 512u, 513u, 4000u}) {
    std::string name;
    for (size_t i = 0; name.size() < lineLength - 10; ++i) name += static_cast<char>('a' + i % 26);
    cases.push_back(
        {{"-p", name, "3001001E"}, Header(name, "0x3001001E"), {name + ",,,profile-unread,,0x8004010F,"}});
  }
  for (const auto& [arguments, expected, table] : cases) {
    ClearJournal();
    ProcessResult run = RunTool(arguments, table);
    EXPECT_EQ(run.output, expected) << Shown(arguments);
    auto journal = JournalLines();
    EXPECT_TRUE(Only(journal, {"IProfAdmin::GetProfileTable"}).empty()) << Shown(arguments);
    EXPECT_TRUE(Only(journal, {"IProfAdmin::CopyProfile"}).empty()) << Shown(arguments);
    EXPECT_TRUE(NothingLeftAlive()) << Shown(arguments);
  }
}

// A failure of MAPIInitialize is printed and ends the run without MAPIUninitialize; any success
// code, also one other than S_OK, lets the run go on as for S_OK.
TEST_F(RunFlow, InitialisationResults) {
  struct Case {
    const char* result;
    std::string expected;
    bool runGoesOn;
    ExpectedTable table;
  };
  const Case cases[] = {
      {"0x8004011D",
       TextModeBytes(kBanner + "Error initializing MAPI. HRESULT = 0x8004011D\n"),
       false,
       {",,,mapi-failed,,0x8004011D,"}},
      {"0x00000001", Header("Work", "0x3001001E"), true, {}},
      {"0x00040380", Header("Work", "0x3001001E"), true, {}},
  };
  for (const auto& c : cases) {
    WriteStore({{"profiles", kOneDefaultProfile["profiles"]},
                {"faults", {{{"call", "MAPIInitialize"}, {"result", c.result}}}}});
    ClearJournal();
    ProcessResult run = RunTool({"3001001E"}, c.table);
    EXPECT_EQ(run.output, c.expected) << c.result;
    EXPECT_EQ(run.exitCode, 0u) << c.result;
    auto journal = JournalLines();
    EXPECT_EQ(Only(journal, {"MAPIInitialize"}).size(), 1u) << c.result;
    EXPECT_EQ(Only(journal, {"MAPIUninitialize"}).size(), c.runGoesOn ? 1u : 0u) << c.result;
    EXPECT_EQ(Only(journal, {"MAPIAdminProfiles"}).empty(), !c.runGoesOn) << c.result;
    EXPECT_TRUE(NothingLeftAtUnload()) << c.result;
  }
}

// The default lookup's answers: the one default profile's name byte for byte, else "No default
// profile found" where profiles have none, else "No profile found" (after which the messaging
// subsystem is still uninitialised).
TEST_F(RunFlow, DefaultProfileLookup) {
  const std::string kNoProfile = TextModeBytes(kBanner + "No profile found\n");
  const ExpectedTable kNoProfileRow = {",,,no-profile,,,"};
  struct Case {
    const char* what;
    nlohmann::json store;
    std::string expected;
    ExpectedTable table;
  };
  const std::vector<Case> cases = {
      {"no profiles", nlohmann::json::parse(R"({"profiles": []})"), kNoProfile, kNoProfileRow},
      {"none is the default",
       {{"profiles", {{{"name", "Work"}}, {{"name", "Home"}, {"default", false}}}}},
       TextModeBytes(kBanner + "No default profile found\n"),
       {",,,no-default-profile,,,"}},
      {"two defaults",
       {{"profiles", {{{"name", "Work"}, {"default", true}}, {{"name", "Home"}, {"default", true}}}}},
       kNoProfile,
       kNoProfileRow},
      {"one default among several",
       {{"profiles", {{{"name", "Home"}}, {{"name", "Second"}, {"default", true}}, {{"name", "Third"}}}}},
       Header("Second", "0x3001001E"),
       {}},
      // The text has the ANSI bytes; a row of the table would have the name in UTF-8.
      {"a name in the ANSI code page, byte for byte",
       {{"profiles", {{{"name", "Caf\u00e9 \u00c4\u00ff\u0080!"}, {"default", true}}}}},
       Header("Caf\xe9 \xc4\xff\x80!", "0x3001001E"),
       {}},
      {"a default profile whose name is empty",
       {{"profiles", {{{"name", ""}, {"default", true}}}}},
       kNoProfile,
       kNoProfileRow},
      {"a default profile whose name column is missing",
       {{"profiles", {{{"default", true}}}}},
       kNoProfile,
       kNoProfileRow},
  };
  for (const auto& c : cases) {
    WriteStore(c.store);
    ClearJournal();
    ProcessResult run = RunTool({"3001001E"}, c.table);
    EXPECT_EQ(run.output, c.expected) << c.what;
    EXPECT_EQ(run.exitCode, 0u) << c.what;
    EXPECT_TRUE(NothingLeftAlive()) << c.what;
  }
}

TEST_F(RunFlow, DefaultProfileLookupFailuresGiveNoProfile) {
  const std::string kNoProfile = TextModeBytes(kBanner + "No profile found\n");
  // The table's row carries the call's code: S_OK where it gave no object.
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {{{"call", "MAPIAdminProfiles"}, {"result", "0x80040108"}}, ",,,no-profile,,0x80040108,"},
      {{{"call", "MAPIAdminProfiles"}, {"result", "0x0"}, {"noObject", true}}, ",,,no-profile,,0x00000000,"},
      {{{"call", "IProfAdmin::GetProfileTable"}, {"result", "0x8007000E"}}, ",,,no-profile,,0x8007000E,"},
      {{{"call", "IProfAdmin::GetProfileTable"}, {"result", "0x0"}, {"noObject", true}},
       ",,,no-profile,,0x00000000,"},
      {{{"call", "HrQueryAllRows"}, {"result", "0x80040115"}}, ",,,no-profile,,0x80040115,"},
  };
  for (const auto& [fault, row] : cases) {
    WriteStore({{"profiles", kOneDefaultProfile["profiles"]}, {"faults", {fault}}});
    ClearJournal();
    ProcessResult run = RunTool({"3001001E"}, {row});
    EXPECT_EQ(run.output, kNoProfile) << fault.dump();
    EXPECT_TRUE(NothingLeftAlive()) << fault.dump();
    EXPECT_EQ(Only(JournalLines(), {"MAPIUninitialize"}).size(), 1u) << fault.dump();
  }
}

// A delete run backs the profile up before it announces the delete, and only where an account
// holds the property: where none does, it prints what a locate run prints and makes no backup.
TEST_F(RunFlow, DeleteRunBacksUpBeforeAnnouncingTheDelete) {
  const nlohmann::json held = Store({DefaultProfile("Work", {Exchange("A", kUid1)}, {{kUid1, Found()}}),
                                     Profile("Home", {}, nlohmann::json::object())});
  WriteStore(held);
  ProcessResult run = RunTool(
      {"-d", kFoundTag}, {"Work,,,backed-up,,,Work-KorvaneBackup-<stamp>", "Work,A,0x66000003,deleted,42,,"});
  static const std::regex kExpected(
      TextModeBytes(kBanner) +
      "Profile: Work\r\nProperty: 0x66000003\r\n"
      "Backing up profile Work\r\n"
      "Profile backed up to Work-KorvaneBackup-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"
      "\tDeleting Property\r\n\r\nExamining account A\r\n[\\s\\S]*");
  EXPECT_TRUE(std::regex_match(run.output, kExpected)) << run.output;
  EXPECT_TRUE(NothingLeftAlive());

  struct Case {
    const char* what;
    nlohmann::json section;
    ExpectedTable table;
  };
  const std::vector<Case> nothingToDelete = {
      {"no account", nullptr, {}},
      {"an account without it", SectionWith({Property("0x66010003", 1)}), {"Work,A,0x66000003,not-found,,,"}},
  };
  for (const Case& c : nothingToDelete) {
    SCOPED_TRACE(c.what);
    const nlohmann::json store =
        c.section.is_null() ? kOneDefaultProfile
                            : Store({DefaultProfile("Work", {Exchange("A", kUid1)}, {{kUid1, c.section}}),
                                     Profile("Home", {}, nlohmann::json::object())});
    WriteStore(store);
    ClearJournal();
    const ProcessResult locate = RunTool({kFoundTag}, c.table);
    ClearJournal();
    const ProcessResult deleteRun = RunTool({"-d", kFoundTag}, c.table);
    EXPECT_EQ(deleteRun.output, locate.output);
    EXPECT_EQ(deleteRun.exitCode, 0u);
    EXPECT_EQ(Only(JournalLines(), {"IProfAdmin::CopyProfile", "IProfSect::DeleteProps"}), Lines{});
    EXPECT_EQ(ReadStore(), store);
    EXPECT_TRUE(NothingLeftAlive());
  }
}

// -v: one line, the version from the resource and the build's bitness, status 0 (also with -e);
// nothing else is done and the messaging subsystem is not touched.
TEST_F(RunFlow, VersionSwitch) {
  const std::string kVersion = TextModeBytes(std::string("Korvane ") + KORVANE_EXPECTED_VERSION +
                                             (sizeof(void*) == 8 ? " (64-bit)\n" : " (32-bit)\n"));
  WriteStore(kOneDefaultProfile);
  const std::vector<std::vector<std::string>> cases = {
      {"-v"}, {"/V"}, {"-v", "-e"}, {"-e", "-x", "-v"}, {"-d", "3001001E", "-v"}, {"-a", "-l", "-v"}};
  for (const auto& arguments : cases) {
    ClearJournal();
    const ProcessResult run = RunTool(arguments, ExpectedTable::SameAsText());
    EXPECT_EQ(run.output, kVersion) << Shown(arguments);
    EXPECT_EQ(run.errors, "") << Shown(arguments);
    EXPECT_EQ(run.exitCode, 0u) << Shown(arguments);
    EXPECT_TRUE(JournalLines().empty()) << Shown(arguments);
  }
  // Where -p takes the next argument, -v is a profile's name.
  const ProcessResult named = RunTool({"-p", "-v", "3001001E"}, {"-v,,,profile-unread,,0x8004010F,"});
  EXPECT_EQ(named.output, Header("-v", "0x3001001E"));
  EXPECT_EQ(named.errors,
            TextModeBytes("korvane: the profile \"-v\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\n"));
}

}  // namespace
