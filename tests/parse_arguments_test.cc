// Command-line parsing: which argument lists describe a run and what they set, which ones are
// refused and the one line that names the mistake, and the help and version lists.
#include "app/parse_arguments.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/argument_vector.h"

namespace {

// The tests in this file parse through here. The local vector lives until the return value has
// been made, so what it hands to ParseArguments stays valid for the whole call.
CommandLine Parse(const std::vector<std::string>& arguments) {
  ArgumentVector vector(arguments);
  return ParseArguments(vector.Count(), vector.Vector());
}

// The brackets make empty arguments and stray blanks visible in a failure: {"-k", ""} becomes
// [-k][], and an empty list gives an empty text.
std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const auto& a : arguments) shown += "[" + a + "]";
  return shown;
}

std::string Hex(ULONG tag) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(tag));
  return text;
}

std::string Modifiers(Effect effect, bool force) {
  return std::string(effect == Effect::kWhatIf ? " -n" : "") + (force ? " -f" : "");
}

// Every field, so that a mismatch shows which one differs.
std::string Described(const RunOptions& o) {
  std::string text = "profiles=";
  if (std::holds_alternative<DefaultProfile>(o.profiles)) text += "default";
  if (const auto* named = std::get_if<NamedProfile>(&o.profiles)) text += "[" + named->name + "]";
  if (std::holds_alternative<EveryProfile>(o.profiles)) text += "every";
  if (const auto* r = std::get_if<LocateRequest>(&o.request)) text += " locate " + Hex(r->tag);
  if (const auto* r = std::get_if<DeleteRequest>(&o.request)) {
    text += " delete " + Hex(r->tag) + Modifiers(r->effect, r->force);
    if (r->withoutBackup) text += " -b";
    if (r->keepCount) text += " -k " + std::to_string(*r->keepCount);
  }
  if (const auto* r = std::get_if<RestoreRequest>(&o.request)) {
    text += " restore " + Hex(r->tag) + Modifiers(r->effect, r->force);
  }
  if (std::holds_alternative<ListRequest>(o.request)) text += " list";
  if (const auto* r = std::get_if<HousekeepingRequest>(&o.request)) {
    text += " keep " + std::to_string(r->keepCount) + Modifiers(r->effect, false);
    if (r->tag) text += " for " + Hex(*r->tag);
  }
  if (o.outcomeStatus) text += " -e";
  if (o.output == OutputForm::kCsv) text += " -c";
  if (o.output == OutputForm::kQuiet) text += " -q";
  return text;
}

// This and the next two helpers spell out the parser's messages word for word, so a change of
// wording there must be made here too. The argument is quoted as it was typed, with its blanks and
// its case.
std::string NotATag(const std::string& argument) {
  return "\"" + argument + "\" is not a property tag: one to eight hexadecimal digits, with or without 0x";
}

std::string NotASwitch(const std::string& argument) {
  return "\"" + argument + "\" is not a switch of this tool";
}

// Besides the value, the number of digits is limited to four: "0012" is accepted as 12, but
// "00000" is refused although its value is zero.
std::string NotACount(const std::string& argument) {
  return "\"" + argument + "\" is not a count for -k: a whole number from 0 to 9999";
}

// --- the property tag ----------------------------------------------------------------------

struct TagCase {
  // tag is compared only where accepted is true, so refused rows leave it at its default.
  std::string text;
  bool accepted;
  ULONG tag = 0;
};

TEST(ParseArguments, PropertyTags) {
  const TagCase cases[] = {
      {"0", true, 0},
      {"00000000", true, 0},
      {"0x0", true, 0},
      {"0x00000000", true, 0},  // the prefix is not one of the eight digits
      {"1e", true, 0x1E},
      {"0x6620001E", true, 0x6620001E},
      {"0X6620001e", true, 0x6620001E},
      {"6620001E", true, 0x6620001E},
      {"6620001e", true, 0x6620001E},
      {"FFFFFFFF", true, 0xFFFFFFFF},
      {"0xffffffff", true, 0xFFFFFFFF},
      {"zzz", false},
      {"6620001E ", false},
      {" 6620001E", false},
      {"\t1e", false},
      {"66 20001E", false},
      {"6620001G", false},
      {"0x", false},
      {"0X", false},
      {"x1", false},
      {"0x0x6620001E", false},
      {"123456789", false},  // nine digits, not saturated to 0xFFFFFFFF
      {"100000000", false},  // nor wrapped to 0
      {"000000000", false},  // nine digits, even as zeros
      {"0x123456789", false},
      {"+1", false},
      {"1h", false},
      {"0y1", false},
      {"\xB9", false},  // a superscript one of the ANSI code page
  };
  for (const TagCase& c : cases) {
    const CommandLine parsed = Parse({c.text});
    if (c.accepted) {
      ASSERT_EQ(parsed.kind, CommandKind::kRun) << "[" << c.text << "] " << parsed.mistake;
      EXPECT_EQ(Described(parsed.options), "profiles=default locate " + Hex(c.tag)) << "[" << c.text << "]";
    } else {
      EXPECT_EQ(parsed.kind, CommandKind::kUsage) << "[" << c.text << "]";
      EXPECT_EQ(parsed.mistake, NotATag(c.text));
    }
  }
}

// --- switch words --------------------------------------------------------------------------

TEST(ParseArguments, SwitchWords) {
  // Each of the tool's letters, with each lead character, in both cases, makes a run of its own
  // when given what it needs.
  struct Accepted {
    std::string word;
    std::vector<std::string> rest;
  };
  const Accepted accepted[] = {
      {"-d", {"1"}},        {"/D", {"1"}},       {"\\d", {"1"}},      {"-a", {"1"}},
      {"/A", {"1"}},        {"-l", {}},          {"\\L", {}},         {"-r", {"1"}},
      {"/R", {"1"}},        {"-e", {"1"}},       {"/E", {"1"}},       {"-c", {"1"}},
      {"\\C", {"1"}},       {"-p", {"W", "1"}},  {"/P", {"W", "1"}},  {"-k", {"1"}},
      {"\\K", {"1"}},       {"-n", {"-d", "1"}}, {"/N", {"-r", "1"}}, {"-f", {"-d", "1"}},
      {"\\F", {"-r", "1"}}, {"-b", {"-d", "1"}}, {"/B", {"-d", "1"}}, {"-q", {"1"}},
      {"/Q", {"-l"}},
  };
  for (const Accepted& c : accepted) {
    std::vector<std::string> arguments{c.word};
    arguments.insert(arguments.end(), c.rest.begin(), c.rest.end());
    const CommandLine parsed = Parse(arguments);
    EXPECT_EQ(parsed.kind, CommandKind::kRun) << Shown(arguments) << " " << parsed.mistake;
  }

  // A lead character and anything but exactly one of the tool's letters describes no run, also
  // where the old reading took the first letter alone.
  const std::string refused[] = {
      "-delete",   "-dryrun", "-all", "-verbose", "-version", "-accepteula", "-list", "/list",
      "\\restore", "-keep",   "-Csv", "-exit",    "-profile", "-x",          "/X",    "-j",
      "-z",        "-",       "/",    "\\",       "--",       "-dd",         "-d ",   "-1",
      "-0",        "-.",      "-é",   "/\xE9",    "-??",      "--d",         "/-",    "-\\"};
  for (const std::string& word : refused) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{word, "6620001E"}, std::vector<std::string>{"6620001E", word}}) {
      const CommandLine parsed = Parse(arguments);
      EXPECT_EQ(parsed.kind, CommandKind::kUsage) << Shown(arguments);
      EXPECT_EQ(parsed.mistake, NotASwitch(word)) << Shown(arguments);
    }
  }
}

// --- argument lists that describe a run ----------------------------------------------------

struct RunCase {
  // Becomes part of the GoogleTest test name, so it must be unique in the list and made of
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;
  std::string expected;  // as Described shows it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RunCase.
// Without it a failure would print the parameter as raw bytes instead of the argument list.
void PrintTo(const RunCase& c, std::ostream* os) { *os << Shown(c.arguments); }

class ArgumentsThatDescribeARun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ArgumentsThatDescribeARun, SetTheRecord) {
  const RunCase& c = GetParam();
  const CommandLine parsed = Parse(c.arguments);
  ASSERT_EQ(parsed.kind, CommandKind::kRun) << parsed.mistake;
  EXPECT_EQ(parsed.mistake, "");
  EXPECT_EQ(Described(parsed.options), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ParseArguments, ArgumentsThatDescribeARun,
    ::testing::Values(
        RunCase{"TagAlone", {"6620001E"}, "profiles=default locate 0x6620001E"},
        RunCase{"ZeroTag", {"0"}, "profiles=default locate 0x00000000"},
        RunCase{"EmptyArgumentsAreIgnored", {"", "6620001E", ""}, "profiles=default locate 0x6620001E"},
        RunCase{"Delete", {"-d", "6620001e"}, "profiles=default delete 0x6620001E"},
        RunCase{"DeleteTwiceAfterTheTag", {"6620001E", "/D", "-d"}, "profiles=default delete 0x6620001E"},
        RunCase{"NamedProfile", {"-p", "Work", "1"}, "profiles=[Work] locate 0x00000001"},
        RunCase{"ProfileAfterTheTag", {"1", "/P", "Work"}, "profiles=[Work] locate 0x00000001"},
        RunCase{
            "LastProfileWins", {"-p", "First", "-p", "Second", "1"}, "profiles=[Second] locate 0x00000001"},
        RunCase{"EmptyProfileName", {"-p", "", "1"}, "profiles=[] locate 0x00000001"},
        // The argument after -p or -k is theirs, whatever it holds.
        RunCase{"ProfileNamedDelete", {"-p", "-d", "6620001E"}, "profiles=[-d] locate 0x6620001E"},
        RunCase{
            "ProfileNamedLikeAWord", {"-p", "-delete", "6620001E"}, "profiles=[-delete] locate 0x6620001E"},
        RunCase{"ProfileNamedLikeATag", {"-p", "6620001E", "1"}, "profiles=[6620001E] locate 0x00000001"},
        RunCase{"ProfileNamedHelp", {"-p", "-?", "1"}, "profiles=[-?] locate 0x00000001"},
        RunCase{"ProfileNamedVersion", {"-p", "-v", "1"}, "profiles=[-v] locate 0x00000001"},
        RunCase{"ProfileNamedRestore", {"-p", "-r", "6620001E"}, "profiles=[-r] locate 0x6620001E"},
        RunCase{"ProfileNamedOutcome", {"-p", "-e", "1"}, "profiles=[-e] locate 0x00000001"},
        RunCase{"AllProfiles", {"-a", "1"}, "profiles=every locate 0x00000001"},
        RunCase{"AllProfilesDelete", {"\\a", "-d", "1"}, "profiles=every delete 0x00000001"},
        RunCase{"List", {"-l"}, "profiles=default list"},
        RunCase{"ListWithAnEmptyArgument", {"/L", ""}, "profiles=default list"},
        RunCase{"ListOfANamedProfile", {"-l", "-p", "Work"}, "profiles=[Work] list"},
        RunCase{"ListOfEveryProfileAsCsv", {"-a", "-l", "-c", "-e"}, "profiles=every list -e -c"},
        RunCase{"Restore", {"-r", "1"}, "profiles=default restore 0x00000001"},
        RunCase{"RestoreOfEveryProfileWithOutcome",
                {"-e", "/R", "-a", "1"},
                "profiles=every restore 0x00000001 -e"},
        RunCase{"OutcomeAndCsv", {"1", "/E", "\\c"}, "profiles=default locate 0x00000001 -e -c"},
        RunCase{"KeepAlone", {"-k", "2"}, "profiles=default keep 2"},
        RunCase{"KeepZero", {"/K", "0"}, "profiles=default keep 0"},
        RunCase{"KeepLargest", {"-k", "9999"}, "profiles=default keep 9999"},
        RunCase{"KeepLeadingZeros", {"\\k", "0012"}, "profiles=default keep 12"},
        RunCase{"KeepLaterReplacesEarlier", {"-k", "1", "-k", "3"}, "profiles=default keep 3"},
        RunCase{"KeepInANamedProfile", {"-k", "1", "-p", "7"}, "profiles=[7] keep 1"},
        RunCase{"KeepEveryProfile", {"-a", "-k", "5", "-e", "-c"}, "profiles=every keep 5 -e -c"},
        RunCase{"KeepAfterADelete", {"6620001E", "-k", "3", "-D"}, "profiles=default delete 0x6620001E -k 3"},
        RunCase{"WhatIfDelete", {"-n", "-d", "1"}, "profiles=default delete 0x00000001 -n"},
        RunCase{"WhatIfRestore", {"-r", "/N", "1"}, "profiles=default restore 0x00000001 -n"},
        RunCase{"WhatIfKeep", {"-k", "2", "-n"}, "profiles=default keep 2 -n"},
        RunCase{"WhatIfDeleteAndKeepEveryProfile",
                {"-e", "-n", "-d", "-k", "3", "-a", "1"},
                "profiles=every delete 0x00000001 -n -k 3 -e"},
        RunCase{"ForceDelete", {"-f", "-d", "1"}, "profiles=default delete 0x00000001 -f"},
        RunCase{"ForceRestore", {"-r", "\\F", "1"}, "profiles=default restore 0x00000001 -f"},
        RunCase{
            "ForceDeleteAndKeep", {"-d", "-f", "-k", "1", "1"}, "profiles=default delete 0x00000001 -f -k 1"},
        RunCase{"WhatIfAndForce", {"-n", "-f", "-d", "1"}, "profiles=default delete 0x00000001 -n -f"},
        RunCase{"DeleteWithoutBackup", {"-b", "-d", "1"}, "profiles=default delete 0x00000001 -b"},
        RunCase{"DeleteWithoutBackupBesideTheClient",
                {"-d", "\\B", "-f", "1"},
                "profiles=default delete 0x00000001 -f -b"},
        RunCase{"DeleteWithoutBackupAndKeep",
                {"-d", "-b", "-k", "2", "1"},
                "profiles=default delete 0x00000001 -b -k 2"},
        RunCase{"KeepTheWayBackOfATag", {"-k", "2", "6620001E"}, "profiles=default keep 2 for 0x6620001E"},
        RunCase{"KeepNoneButTheWayBack", {"6620001E", "/K", "0"}, "profiles=default keep 0 for 0x6620001E"},
        RunCase{"WhatIfKeepTheWayBack",
                {"-a", "-n", "-k", "3", "1", "-c"},
                "profiles=every keep 3 -n for 0x00000001 -c"},
        RunCase{"Quiet", {"-q", "1"}, "profiles=default locate 0x00000001 -q"},
        RunCase{"QuietWithOutcome", {"1", "/E", "\\Q"}, "profiles=default locate 0x00000001 -e -q"},
        RunCase{"QuietListOfEveryProfile", {"-a", "-l", "-q"}, "profiles=every list -q"},
        RunCase{"QuietWhatIfDelete", {"-q", "-n", "-d", "1"}, "profiles=default delete 0x00000001 -n -q"},
        RunCase{"QuietRestore", {"-r", "-q", "-p", "W", "1"}, "profiles=[W] restore 0x00000001 -q"},
        RunCase{"QuietKeep", {"-k", "1", "-q"}, "profiles=default keep 1 -q"},
        RunCase{"ProfileNamedQuiet", {"-c", "-p", "-q", "1"}, "profiles=[-q] locate 0x00000001 -c"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// --- argument lists that describe no run: the mistake's line and the status ----------------

struct UsageCase {
  // The list is given without -e; the test adds it itself for a second pass, so the mistake must
  // be the same with and without it.
  std::vector<std::string> arguments;
  std::string mistake;
};

TEST(ParseArguments, EveryUsageErrorNamesItsMistake) {
  const std::string noTag = "no property tag was given";
  const std::string twoTags = "two property tags were given, \"6620001E\" and \"6620001F\"";
  const std::string profileWithoutName = "-p needs the name of a profile after it";
  const std::string keepWithoutCount = "-k needs a count after it";
  const std::string allAndNamed = "-a and -p cannot be given together: every profile, or the one named";
  const std::string keepingNone = "-d -k needs a count of 1 or more: the new backup is one of those kept";
  const UsageCase cases[] = {
      {{}, noTag},
      {{""}, noTag},
      {{"-d"}, noTag},
      {{"-d", ""}, noTag},
      {{"-r"}, noTag},
      {{"-a"}, noTag},
      {{"-c"}, noTag},
      {{"-p", "Work"}, noTag},
      {{"-d", "-k", "2"}, noTag},
      {{"6620001E", "6620001F"}, twoTags},
      {{"6620001E", "-d", "6620001F"}, twoTags},
      {{"-l", "6620001E", "6620001F"}, twoTags},
      {{"zzz", "6620001E"}, NotATag("zzz")},  // the first mistake is named
      {{"6620001E", "zzz"}, "two property tags were given, \"6620001E\" and \"zzz\""},
      {{"-d", "zzz"}, NotATag("zzz")},
      {{"-x", "zzz"}, NotASwitch("-x")},
      {{"-p"}, profileWithoutName},
      {{"6620001E", "-p"}, profileWithoutName},
      {{"-k"}, keepWithoutCount},
      {{"-d", "1", "-k"}, keepWithoutCount},
      {{"-k", ""}, NotACount("")},
      {{"-k", "10000"}, NotACount("10000")},
      {{"-k", "00000"}, NotACount("00000")},
      {{"-k", "-1"}, NotACount("-1")},
      {{"-k", "+1"}, NotACount("+1")},
      {{"-k", " 1"}, NotACount(" 1")},
      {{"-k", "1 "}, NotACount("1 ")},
      {{"-k", "0x1"}, NotACount("0x1")},
      {{"-k", "A"}, NotACount("A")},
      {{"-k", "1.5"}, NotACount("1.5")},
      {{"-k", "\xB9"}, NotACount("\xB9")},
      {{"-k", "-d", "1"}, NotACount("-d")},  // -k takes "-d" as its count
      {{"-k", "-v"}, NotACount("-v")},
      {{"-k", "1", "-k", "x"}, NotACount("x")},  // a later count must be sound too
      {{"-a", "-p", "Work", "1"}, allAndNamed},
      {{"-p", "Work", "/A", "1"}, allAndNamed},
      {{"-l", "-a", "-p", "Work"}, allAndNamed},
      {{"-a", "-p", "Work", "-k", "1"}, allAndNamed},
      {{"-r", "-d", "1"}, "-r cannot be given with -d"},
      {{"/D", "/r", "1"}, "-r cannot be given with -d"},
      {{"-l", "-d"}, "-l cannot be given with -d"},
      {{"-d", "-l", "-a"}, "-l cannot be given with -d"},
      {{"-d", "-k", "1", "-l"}, "-l cannot be given with -d"},
      {{"-r", "-l"}, "-l cannot be given with -r"},
      {{"-l", "-r", "1"}, "-l cannot be given with -r"},
      {{"-k", "2", "-l"}, "-l cannot be given with -k"},
      {{"-l", "1"}, "-l takes no property tag"},
      {{"-k", "2", "-r"}, "-k cannot be given with -r"},
      {{"-r", "-k", "2", "1"}, "-k cannot be given with -r"},
      {{"-d", "-k", "0", "6620001E"}, keepingNone},
      {{"-k", "0000", "6620001E", "-d"}, keepingNone},
      {{"-n", "1"}, "-n needs -d, -r or -k"},
      {{"-n", "-l"}, "-n needs -d, -r or -k"},
      {{"-n", "-a", "-c", "1"}, "-n needs -d, -r or -k"},
      {{"-n"}, noTag},
      {{"-f", "1"}, "-f needs -d or -r"},
      {{"-f", "-l"}, "-f needs -d or -r"},
      {{"-f", "-k", "2"}, "-f needs -d or -r"},
      {{"-f", "-n", "-k", "2"}, "-f needs -d or -r"},
      {{"-b", "1"}, "-b needs -d"},
      {{"-b", "-f", "1"}, "-f needs -d or -r"},
      {{"-r", "-b", "1"}, "-b needs -d"},
      {{"-r", "-f", "/b", "1"}, "-b needs -d"},
      {{"-b", "-k", "2"}, "-b needs -d"},
      {{"-b", "-k", "2", "1"}, "-b needs -d"},
      {{"-b", "-n", "-k", "2"}, "-b needs -d"},
      {{"-b", "-l"}, "-b needs -d"},
      {{"-b"}, noTag},
      // One form of standard output.
      {{"-q", "-c", "1"}, "-q cannot be given with -c"},
      {{"-c", "-l", "/Q"}, "-q cannot be given with -c"},
      {{"-a", "-d", "-k", "2", "-q", "-c", "1"}, "-q cannot be given with -c"},
      {{"-q", "-c"}, noTag},
      {{"-q"}, noTag},
  };
  for (const UsageCase& c : cases) {
    for (const bool outcome : {false, true}) {
      std::vector<std::string> arguments = c.arguments;
      if (outcome) arguments.insert(arguments.begin(), "-e");
      const CommandLine parsed = Parse(arguments);
      EXPECT_EQ(parsed.kind, CommandKind::kUsage) << Shown(arguments);
      EXPECT_EQ(parsed.mistake, c.mistake) << Shown(arguments);
    }
  }
}

// A refused list is shown as a table where -c stands as a switch: not where -p or -k took it as
// its argument, nor in a word that only starts with it.
TEST(ParseArguments, TableAskedForARefusedList) {
  struct Case {
    std::vector<std::string> arguments;
    bool table;
  };
  const Case cases[] = {
      {{"-c"}, true},
      {{"/C"}, true},
      {{"\\c", "-x"}, true},
      {{"-x", "-c"}, true},
      {{"-e", "-c", "-d"}, true},
      {{"-q", "-c", "1"}, true},
      {{"-p", "Work", "-c", "-p"}, true},
      {{"-k", "1", "-c", "zzz"}, true},
      {{"-p", "-c"}, false},  // the profile's name
      {{"-k", "-c"}, false},  // the count
      {{"-p", "-c", "zzz"}, false},
      {{"-csv", "1"}, false},
      {{"c", "-x"}, false},
      {{"-x"}, false},
      {{"-e", "-exit"}, false},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.kind, CommandKind::kUsage) << Shown(c.arguments);
    EXPECT_EQ(parsed.tableAsked, c.table) << Shown(c.arguments);
  }
}

// -? asks for the usage text: status 0 and no mistake, also with -e and beside any mistake;
// as -p's or -k's argument it is theirs.
TEST(ParseArguments, HelpAskedFor) {
  const std::vector<std::vector<std::string>> help = {{"-?"},
                                                      {"/?"},
                                                      {"\\?"},
                                                      {"-?", "-e"},
                                                      {"/E", "/C", "-?"},
                                                      {"6620001E", "-?"},
                                                      {"-d", "-?"},
                                                      {"-x", "-?"},
                                                      {"-?", "zzz"},
                                                      {"-?", "-?"},
                                                      {"-?", "-p"},
                                                      {"-a", "-p", "W", "-?"},
                                                      {"-?", "-k"},
                                                      {"-l", "1", "-?", "-e"}};
  for (const auto& arguments : help) {
    const CommandLine parsed = Parse(arguments);
    EXPECT_EQ(parsed.kind, CommandKind::kHelp) << Shown(arguments);
    EXPECT_EQ(parsed.mistake, "") << Shown(arguments);
  }
  EXPECT_EQ(Parse({"-p", "-?"}).mistake, "no property tag was given");
  EXPECT_EQ(Parse({"-k", "-?"}).mistake, NotACount("-?"));
  EXPECT_EQ(Parse({"-?x"}).mistake, NotASwitch("-?x"));
}

// -v: the version line wherever it stands, beside mistakes and -? too, but not as -p's or -k's
// argument, nor in a word that only starts with it.
TEST(ParseArguments, VersionWhereverItStands) {
  const std::vector<std::vector<std::string>> version = {{"-v"},
                                                         {"/V"},
                                                         {"\\v"},
                                                         {"-v", "-e"},
                                                         {"-e", "-v"},
                                                         {"-x", "-v"},
                                                         {"-v", "-?"},
                                                         {"-?", "-v"},
                                                         {"1", "-d", "-v"},
                                                         {"-p", "Work", "-v"},
                                                         {"-p", "-p", "-v"},
                                                         {"-v", "-p"},
                                                         {"-k", "1", "-v"}};
  for (const auto& arguments : version) {
    const CommandLine parsed = Parse(arguments);
    EXPECT_EQ(parsed.kind, CommandKind::kVersion) << Shown(arguments);
  }
  const std::vector<std::vector<std::string>> notVersion = {
      {"-p", "-v", "1"}, {"-p", "-V"}, {"-k", "-v"}, {"v"}, {"-version"}, {"-verbose", "1"}};
  for (const auto& arguments : notVersion) {
    EXPECT_NE(Parse(arguments).kind, CommandKind::kVersion) << Shown(arguments);
  }
}

}  // namespace
