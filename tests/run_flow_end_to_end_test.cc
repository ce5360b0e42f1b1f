// The run flow of korvane.exe under Wine against the simulated provider: usage text, banner,
// initialisation failure, choice of the profile (default lookup or "-p") and the header lines.
#include <regex>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/provider_fixture.h"
#include "tests/support/store_json.h"

namespace {

const std::string kUsage = TextModeBytes(
    "Korvane - Korvane Examination Tool\n"
    "   Locates and optionally deletes a property from the Exchange Global Profile section of a profile.\n"
    "   In the case of multiple Exchange accounts, will locate the property for each account.\n"
    "\n"
    "Usage:  korvane [-p profile | -a] [-d [-b] | -r] [-n] [-f] [-e] [-c] [-q] <property tag>\n"
    "        korvane [-p profile | -a] -l [-e] [-c] [-q]\n"
    "        korvane [-p profile | -a] [-d [-b]] -k count [-n] [-f] [-e] [-c] [-q] [<property tag>]\n"
    "        korvane -v | -?\n"
    "\n"
    "Options:\n"
    "        -p profile Name of the profile to examine.\n"
    "                      Default profile will be used if -p is not used.\n"
    "\n"
    "        -d         Delete the property (otherwise just locate it)\n"
    "\n"
    "        -?         Displays this usage information.\n"
    "\n"
    "        -a         Examine every profile (this tool's own backups excepted) instead of one.\n"
    "\n"
    "        -l         List every property of each account's section instead; takes no tag and no -d.\n"
    "\n"
    "        -r         Put the property back, where it is missing, from the newest backup that holds it; "
    "not with -d or -l.\n"
    "\n"
    "        -e         Exit status tells the outcome: 0 nothing found or all done, 1 found or would change, "
    "2 "
    "a failure, 3 nothing to examine.\n"
    "\n"
    "        -c         Print the outcome as CSV: one row per account (per property with -l), for fleet "
    "inventories.\n"
    "\n"
    "        -k count   Keep the newest count backups of each profile examined, and every backup a restore "
    "of the given property needs; delete the older ones.\n"
    "\n"
    "        -v         Show the version and the build's bitness (it must match the mail client's).\n"
    "\n"
    "        -n         Show what -d, -r or -k would change, and change nothing.\n"
    "\n"
    "        -f         Change the profile while the mail client runs.\n"
    "\n"
    "        -b         Delete even when the profile cannot be backed up.\n"
    "\n"
    "        -q         Print one line per profile: each outcome with its count.\n");

// What a refused argument list prints: the usage text's "Usage:" lines and where the rest is.
const std::string kSynopsis = TextModeBytes(
    "Usage:  korvane [-p profile | -a] [-d [-b] | -r] [-n] [-f] [-e] [-c] [-q] <property tag>\n"
    "        korvane [-p profile | -a] -l [-e] [-c] [-q]\n"
    "        korvane [-p profile | -a] [-d [-b]] -k count [-n] [-f] [-e] [-c] [-q] [<property tag>]\n"
    "        korvane -v | -?\n"
    "Run korvane -? for every option.\n");

std::string Header(const std::string& profile, const std::string& tag) {
  return TextModeBytes("Korvane Tool\nProfile: " + profile + "\nProperty: " + tag + "\n\n");
}

std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const auto& a : arguments) shown += "[" + a + "]";
  return shown;
}

class RunFlow : public ProviderFixture {};

const nlohmann::json kOneDefaultProfile = {
    {"profiles", {{{"name", "Work"}, {"default", true}}, {{"name", "Home"}}}}};

struct NoRunCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string mistake;  // the standard error line's text after "korvane: "; empty for -?
};

void PrintTo(const NoRunCase& c, std::ostream* os) { *os << Shown(c.arguments); }

class ArgumentsThatDescribeNoRun : public RunFlow, public ::testing::WithParamInterface<NoRunCase> {};

TEST_P(ArgumentsThatDescribeNoRun, PrintTheUsageTextNameTheMistakeAndTouchNothing) {
  const NoRunCase& c = GetParam();
  WriteStore(kOneDefaultProfile);
  ProcessResult run = RunTool(c.arguments);
  ASSERT_TRUE(run.started);
  // Asked for, the usage text; else the synopsis and a failure, with or without -e.
  EXPECT_EQ(run.output, c.mistake.empty() ? kUsage : kSynopsis);
  EXPECT_EQ(run.errors, c.mistake.empty() ? "" : TextModeBytes("korvane: " + c.mistake + "\n"));
  EXPECT_EQ(run.exitCode, c.mistake.empty() ? 0u : 2u);
  EXPECT_TRUE(JournalLines().empty()) << "the provider was called";
}

std::string NotATag(const std::string& argument) {
  return "\"" + argument + "\" is not a property tag: one to eight hexadecimal digits, with or without 0x";
}

std::string NotASwitch(const std::string& argument) {
  return "\"" + argument + "\" is not a switch of this tool";
}

const std::string kNoTag = "no property tag was given";
const std::string kAllAndNamed = "-a and -p cannot be given together: every profile, or the one named";

INSTANTIATE_TEST_SUITE_P(
    RunFlow, ArgumentsThatDescribeNoRun,
    ::testing::Values(NoRunCase{"NoArguments", {}, kNoTag}, NoRunCase{"Help", {"-?"}, ""},
                      NoRunCase{"SlashHelp", {"/?"}, ""},
                      // Asked for, the usage text is no mistake, also with -e and beside a mistake.
                      NoRunCase{"HelpWithOutcome", {"-e", "-?"}, ""},
                      NoRunCase{"HelpBesideAMistake", {"-x", "zzz", "-?"}, ""},
                      NoRunCase{"UnknownSwitch", {"-x", "3001001E"}, NotASwitch("-x")},
                      NoRunCase{"BareHyphen", {"-"}, NotASwitch("-")},
                      // Only one letter is a switch: none of these acts as the switch of its first letter.
                      NoRunCase{"LongDelete", {"-delete", "3001001E"}, NotASwitch("-delete")},
                      NoRunCase{"DryRun", {"-dryrun", "3001001E"}, NotASwitch("-dryrun")},
                      NoRunCase{"LongAll", {"-accepteula", "-d", "3001001E"}, NotASwitch("-accepteula")},
                      NoRunCase{"LongEveryProfile", {"-all", "-d", "3001001E"}, NotASwitch("-all")},
                      NoRunCase{"LongVersion", {"-verbose"}, NotASwitch("-verbose")},
                      NoRunCase{"LongVersionWord", {"-version"}, NotASwitch("-version")},
                      // A mistyped tag searches for nothing and, with -d, backs nothing up.
                      NoRunCase{"TagTypo", {"zzz"}, NotATag("zzz")},
                      NoRunCase{"TagTypoWithOutcome", {"-e", "zzz"}, NotATag("zzz")},
                      NoRunCase{"TagTypoInADelete", {"-d", "zzz"}, NotATag("zzz")},
                      NoRunCase{"TagWithATrailingBlank", {"6620001E "}, NotATag("6620001E ")},
                      NoRunCase{"TagWithALeadingBlank", {" 6620001E"}, NotATag(" 6620001E")},
                      NoRunCase{"TagPrefixAlone", {"0x"}, NotATag("0x")},
                      NoRunCase{"TagPrefixTwice", {"0x0x6620001E"}, NotATag("0x0x6620001E")},
                      NoRunCase{"TagPastThirtyTwoBits", {"123456789"}, NotATag("123456789")},
                      NoRunCase{"TagNotHexadecimal", {"3001001G"}, NotATag("3001001G")},
                      NoRunCase{"DeleteWithoutATag", {"-d"}, kNoTag},
                      NoRunCase{"TwoTags",
                                {"3001001E", "3001001F"},
                                "two property tags were given, \"3001001E\" and \"3001001F\""},
                      NoRunCase{"ProfileWithoutAName", {"-p"}, "-p needs the name of a profile after it"},
                      // Every profile or one named; a listing takes no tag and no delete.
                      NoRunCase{"AllProfilesAndANamedOne", {"-a", "-p", "Work", "3001001E"}, kAllAndNamed},
                      NoRunCase{"NamedProfileAndAllProfiles", {"-p", "Work", "/A", "3001001E"}, kAllAndNamed},
                      NoRunCase{"AllProfilesWithoutATag", {"-a"}, kNoTag},
                      NoRunCase{"AllProfilesDeleteWithoutATag", {"-a", "-d"}, kNoTag},
                      NoRunCase{"ListWithATag", {"-l", "3001001E"}, "-l takes no property tag"},
                      NoRunCase{"ListAndDelete", {"-l", "-d"}, "-l cannot be given with -d"},
                      NoRunCase{"DeleteAndList", {"-d", "-l"}, "-l cannot be given with -d"},
                      NoRunCase{"AllProfilesListAndDelete", {"-a", "-l", "-d"}, "-l cannot be given with -d"},
                      NoRunCase{"ListOfAllProfilesAndANamedOne", {"-l", "-a", "-p", "Work"}, kAllAndNamed},
                      // -n and -f need what they act on.
                      NoRunCase{"WhatIfOfALocate", {"-n", "3001001E"}, "-n needs -d, -r or -k"},
                      NoRunCase{"WhatIfOfAListWithOutcome", {"-e", "-n", "-l"}, "-n needs -d, -r or -k"},
                      NoRunCase{"ForceOfALocate", {"-f", "3001001E"}, "-f needs -d or -r"},
                      NoRunCase{"ForceOfTheHousekeeping", {"-f", "-k", "2"}, "-f needs -d or -r"}),
    [](const ::testing::TestParamInfo<NoRunCase>& info) { return std::string(info.param.name); });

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
    ProcessResult run = RunTool(arguments);
    EXPECT_EQ(run.output, expected) << Shown(arguments);
    EXPECT_EQ(run.errors, "") << Shown(arguments);
    EXPECT_EQ(run.exitCode, 0u) << Shown(arguments);
    EXPECT_TRUE(NothingLeftAlive()) << Shown(arguments);
    EXPECT_EQ(Only(JournalLines(), {"MAPIUninitialize"}).size(), 1u) << Shown(arguments);
  }
  // The lookup gives back what it obtained in reverse order: the row set, the profile table,
  // the profile administration object; only then does the walk begin.
  ClearJournal();
  RunTool({"3001001E"});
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
  std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-p", "Home", "3001001E"}, Header("Home", "0x3001001E")},
      {{"-p", "", "3001001E"}, Header("", "0x3001001E")},
      {{"-p", "-d", "3001001E"}, Header("-d", "0x3001001E")},  // named -d, nothing deleted
      {{"-p", "No Such Profile", "1"}, Header("No Such Profile", "0x00000001")},
  };
  // "Profile: %s\n" of 511, 512 and 513 bytes and of a few thousand: each printed whole, once.
  for (size_t lineLength : {511u, 512u, 513u, 4000u}) {
    std::string name;
    for (size_t i = 0; name.size() < lineLength - 10; ++i) name += static_cast<char>('a' + i % 26);
    cases.push_back({{"-p", name, "3001001E"}, Header(name, "0x3001001E")});
  }
  for (const auto& [arguments, expected] : cases) {
    ClearJournal();
    ProcessResult run = RunTool(arguments);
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
  };
  const Case cases[] = {
      {"0x8004011D", TextModeBytes("Korvane Tool\nError initializing MAPI. HRESULT = 0x8004011D\n"), false},
      {"0x00000001", Header("Work", "0x3001001E"), true},
      {"0x00040380", Header("Work", "0x3001001E"), true},
  };
  for (const auto& c : cases) {
    WriteStore({{"profiles", kOneDefaultProfile["profiles"]},
                {"faults", {{{"call", "MAPIInitialize"}, {"result", c.result}}}}});
    ClearJournal();
    ProcessResult run = RunTool({"3001001E"});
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
  const std::string kNoProfile = TextModeBytes("Korvane Tool\nNo profile found\n");
  struct Case {
    const char* what;
    nlohmann::json store;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no profiles", nlohmann::json::parse(R"({"profiles": []})"), kNoProfile},
      {"none is the default",
       {{"profiles", {{{"name", "Work"}}, {{"name", "Home"}, {"default", false}}}}},
       TextModeBytes("Korvane Tool\nNo default profile found\n")},
      {"two defaults",
       {{"profiles", {{{"name", "Work"}, {"default", true}}, {{"name", "Home"}, {"default", true}}}}},
       kNoProfile},
      {"one default among several",
       {{"profiles", {{{"name", "Home"}}, {{"name", "Second"}, {"default", true}}, {{"name", "Third"}}}}},
       Header("Second", "0x3001001E")},
      {"a name in the ANSI code page, byte for byte",
       {{"profiles", {{{"name", "Caf\u00e9 \u00c4\u00ff\u0080!"}, {"default", true}}}}},
       Header("Caf\xe9 \xc4\xff\x80!", "0x3001001E")},
      {"a default profile whose name is empty",
       {{"profiles", {{{"name", ""}, {"default", true}}}}},
       kNoProfile},
      {"a default profile whose name column is missing", {{"profiles", {{{"default", true}}}}}, kNoProfile},
  };
  for (const auto& c : cases) {
    WriteStore(c.store);
    ClearJournal();
    ProcessResult run = RunTool({"3001001E"});
    EXPECT_EQ(run.output, c.expected) << c.what;
    EXPECT_EQ(run.exitCode, 0u) << c.what;
    EXPECT_TRUE(NothingLeftAlive()) << c.what;
  }
}

TEST_F(RunFlow, DefaultProfileLookupFailuresGiveNoProfile) {
  const std::string kNoProfile = TextModeBytes("Korvane Tool\nNo profile found\n");
  const std::vector<nlohmann::json> faults = {
      {{"call", "MAPIAdminProfiles"}, {"result", "0x80040108"}},
      {{"call", "MAPIAdminProfiles"}, {"result", "0x0"}, {"noObject", true}},
      {{"call", "IProfAdmin::GetProfileTable"}, {"result", "0x8007000E"}},
      {{"call", "IProfAdmin::GetProfileTable"}, {"result", "0x0"}, {"noObject", true}},
      {{"call", "HrQueryAllRows"}, {"result", "0x80040115"}},
  };
  for (const auto& fault : faults) {
    WriteStore({{"profiles", kOneDefaultProfile["profiles"]}, {"faults", {fault}}});
    ClearJournal();
    ProcessResult run = RunTool({"3001001E"});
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
  ProcessResult run = RunTool({"-d", kFoundTag});
  static const std::regex kExpected(
      "Korvane Tool\r\nProfile: Work\r\nProperty: 0x66000003\r\n"
      "Backing up profile Work\r\n"
      "Profile backed up to Work-KorvaneBackup-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"
      "\tDeleting Property\r\n\r\nExamining account A\r\n[\\s\\S]*");
  EXPECT_TRUE(std::regex_match(run.output, kExpected)) << run.output;
  EXPECT_TRUE(NothingLeftAlive());

  struct Case {
    const char* what;
    nlohmann::json section;
  };
  const std::vector<Case> nothingToDelete = {
      {"no account", nullptr},
      {"an account without it", SectionWith({Property("0x66010003", 1)})},
  };
  for (const Case& c : nothingToDelete) {
    SCOPED_TRACE(c.what);
    const nlohmann::json store =
        c.section.is_null() ? kOneDefaultProfile
                            : Store({DefaultProfile("Work", {Exchange("A", kUid1)}, {{kUid1, c.section}}),
                                     Profile("Home", {}, nlohmann::json::object())});
    WriteStore(store);
    ClearJournal();
    const ProcessResult locate = RunTool({kFoundTag});
    ClearJournal();
    const ProcessResult deleteRun = RunTool({"-d", kFoundTag});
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
    const ProcessResult run = RunTool(arguments);
    EXPECT_EQ(run.output, kVersion) << Shown(arguments);
    EXPECT_EQ(run.errors, "") << Shown(arguments);
    EXPECT_EQ(run.exitCode, 0u) << Shown(arguments);
    EXPECT_TRUE(JournalLines().empty()) << Shown(arguments);
  }
  // Where -p takes the next argument, -v is a profile's name.
  const ProcessResult named = RunTool({"-p", "-v", "3001001E"});
  EXPECT_EQ(named.output, Header("-v", "0x3001001E"));
  EXPECT_EQ(named.errors,
            TextModeBytes("korvane: the profile \"-v\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\n"));
}

}  // namespace
