// Command-line parsing: which argument lists describe a run, and what they set.
#include "app/parse_arguments.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/argument_vector.h"

namespace {

struct Parsed {
  int result = 0;
  RunOptions options{};
  ArgumentVector arguments;  // where options.profileName points
};

Parsed Parse(const std::vector<std::string>& arguments) {
  Parsed parsed{0, {}, ArgumentVector(arguments)};
  parsed.options.deleteProperty = 7;  // shows that the record is reset first
  parsed.result = ParseArguments(parsed.arguments.Count(), parsed.arguments.Vector(), &parsed.options);
  return parsed;
}

std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const auto& a : arguments) shown += "[" + a + "]";
  return shown;
}

TEST(ParseArguments, NullRecordIsRejected) {
  char program[] = "korvane.exe";
  char tag[] = "3001001E";
  char* vector[] = {program, tag, nullptr};
  EXPECT_EQ(ParseArguments(2, vector, nullptr), 0);
}

TEST(ParseArguments, ArgumentsThatDescribeNoRun) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-?"},
      {"/?"},
      {"-x", "3001001E"},
      {"-"},
      {"/"},
      {"\\"},
      {"-", "3001001E"},
      {"-d"},
      {"3001001E", "3001001F"},
      {"3001001E", "-p"},
      {"-p"},
      {"-p", "Work"},
      {""},
      {"-d", ""},
      {"3001001E", "-?"},
      {"3001001E", ""},  // an empty second positional argument still counts once one is set
      {"-1"},            // a leading hyphen makes a switch, not a signed tag
      {"-a"},
      {"-a", "-p", "Work", "1"},  // every profile or one named, not both
      {"-p", "Work", "-A", "1"},
      {"-l", "1"},  // a listing takes no tag
      {"1", "/list"},
      {"-l", "-d"},  // and deletes nothing
      {"-d", "-l"},
      {"-l", "-a", "-d"},
      {"-l", "-a", "-p", "Work"},
      {"-l", "1", "2"},
  };
  for (const auto& arguments : cases) EXPECT_EQ(Parse(arguments).result, 0) << Shown(arguments);
}

struct RunCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* profile;  // null: no -p
  int deleteProperty;
  ULONG tag;
  std::string tagText;
  int allProfiles = 0;
  int listProperties = 0;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << Shown(c.arguments); }

class ArgumentsThatDescribeARun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ArgumentsThatDescribeARun, SetTheRecord) {
  const RunCase& c = GetParam();
  Parsed parsed = Parse(c.arguments);
  EXPECT_EQ(parsed.result, 1);
  if (c.profile == nullptr) {
    EXPECT_EQ(parsed.options.profileName, nullptr);
  } else if (parsed.options.profileName == nullptr) {
    ADD_FAILURE() << "no profile name, expected " << c.profile;
  } else {
    EXPECT_STREQ(parsed.options.profileName, c.profile);
  }
  EXPECT_EQ(parsed.options.deleteProperty, c.deleteProperty);
  EXPECT_EQ(parsed.options.propertyTag, c.tag);
  EXPECT_EQ(parsed.options.tagText, c.tagText);
  EXPECT_EQ(parsed.options.allProfiles, c.allProfiles);
  EXPECT_EQ(parsed.options.listProperties, c.listProperties);
}

INSTANTIATE_TEST_SUITE_P(
    ParseArguments, ArgumentsThatDescribeARun,
    ::testing::Values(
        RunCase{"TagAlone", {"3001001E"}, nullptr, 0, 0x3001001E, "3001001E"},
        RunCase{"EmptyArgumentBeforeTheTag", {"", "3001001E"}, nullptr, 0, 0x3001001E, "3001001E"},
        RunCase{"ProfileNamedLikeASwitch", {"-p", "-d", "3001001E"}, "-d", 0, 0x3001001E, "3001001E"},
        RunCase{"UpperCaseDelete", {"-D", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
        RunCase{"SlashDelete", {"/d", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
        RunCase{"LongDelete", {"-delete", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
        RunCase{"BackslashDelete", {"\\d", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
        RunCase{"DeleteTwice", {"-d", "-d", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
        RunCase{"DeleteAfterTheTag", {"3001001E", "-d"}, nullptr, 1, 0x3001001E, "3001001E"},
        RunCase{"SlashUpperCaseProfile", {"/P", "Work", "1"}, "Work", 0, 1, "1"},
        RunCase{"LongProfile", {"-profile", "Work", "1"}, "Work", 0, 1, "1"},
        RunCase{"LastProfileWins", {"-p", "First", "-p", "Second", "1"}, "Second", 0, 1, "1"},
        RunCase{"EmptyProfileName", {"-p", "", "1"}, "", 0, 1, "1"},
        RunCase{"ProfileAfterTheTag", {"1", "-p", "Work"}, "Work", 0, 1, "1"},
        RunCase{"AllProfiles", {"-a", "3001001E"}, nullptr, 0, 0x3001001E, "3001001E", 1},
        RunCase{
            "AllProfilesTwiceAfterTheTag", {"3001001E", "/All", "-a"}, nullptr, 0, 0x3001001E, "3001001E", 1},
        RunCase{"AllProfilesAndDelete", {"\\a", "-d", "1"}, nullptr, 1, 1, "1", 1},
        RunCase{"ProfileNamedAllSwitch", {"-p", "-a", "1"}, "-a", 0, 1, "1"},
        RunCase{"List", {"-l"}, nullptr, 0, 0, "", 0, 1},
        RunCase{
            "ListWithAnEmptyArgument", {"/L", ""}, nullptr, 0, 0, "", 0, 1},  // an empty argument is no tag
        RunCase{"ListOfANamedProfile", {"-list", "-p", "Work"}, "Work", 0, 0, "", 0, 1},
        RunCase{"ListOfEveryProfile", {"-a", "-l"}, nullptr, 0, 0, "", 1, 1}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// -c: any lead character, any case, wherever it stands; it sets csvOutput and nothing else, and
// an argument list that describes no run describes none with it either.
struct CsvCase {
  const char* name;
  std::vector<std::string> arguments;
  int result;
  int csv;
};

void PrintTo(const CsvCase& c, std::ostream* os) { *os << Shown(c.arguments); }

class CsvSwitch : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvSwitch, SetsOnlyTheTable) {
  const CsvCase& c = GetParam();
  const Parsed parsed = Parse(c.arguments);
  ASSERT_EQ(parsed.result, c.result);
  if (c.result == 0) return;
  EXPECT_EQ(parsed.options.csvOutput, c.csv);
  // The same run without the switch: every other field as it is.
  std::vector<std::string> without;
  for (const std::string& a : c.arguments) {
    if (c.csv == 0 || (a != "-c" && a != "/C" && a != "\\csv" && a != "-Csv")) without.push_back(a);
  }
  const Parsed plain = Parse(without);
  ASSERT_EQ(plain.result, 1) << Shown(without);
  EXPECT_EQ(parsed.options.profileName == nullptr, plain.options.profileName == nullptr);
  if (parsed.options.profileName != nullptr && plain.options.profileName != nullptr) {
    EXPECT_STREQ(parsed.options.profileName, plain.options.profileName);
  }
  EXPECT_EQ(parsed.options.deleteProperty, plain.options.deleteProperty);
  EXPECT_EQ(parsed.options.propertyTag, plain.options.propertyTag);
  EXPECT_EQ(parsed.options.tagText, plain.options.tagText);
  EXPECT_EQ(parsed.options.allProfiles, plain.options.allProfiles);
  EXPECT_EQ(parsed.options.listProperties, plain.options.listProperties);
  EXPECT_EQ(parsed.options.restoreProperty, plain.options.restoreProperty);
  EXPECT_EQ(parsed.options.outcomeStatus, plain.options.outcomeStatus);
}

INSTANTIATE_TEST_SUITE_P(
    ParseArguments, CsvSwitch,
    ::testing::Values(
        CsvCase{"Locate", {"-c", "3001001E"}, 1, 1}, CsvCase{"SlashUpperCase", {"/C", "3001001E"}, 1, 1},
        CsvCase{"BackslashLongForm", {"\\csv", "3001001E"}, 1, 1},
        CsvCase{"AfterTheTag", {"3001001E", "-Csv"}, 1, 1}, CsvCase{"Twice", {"-c", "/C", "3001001E"}, 1, 1},
        CsvCase{"Delete", {"-d", "-c", "3001001E"}, 1, 1}, CsvCase{"Restore", {"-r", "-c", "3001001E"}, 1, 1},
        CsvCase{"Outcome", {"-c", "-e", "3001001E"}, 1, 1},
        CsvCase{"NamedProfile", {"-p", "Work", "-c", "1"}, 1, 1}, CsvCase{"List", {"-c", "-l"}, 1, 1},
        CsvCase{"ListOfEveryProfile", {"-a", "-l", "-c"}, 1, 1},
        CsvCase{"EveryProfileDelete", {"-a", "-d", "-c", "1"}, 1, 1},
        CsvCase{"ProfileNamedLikeTheSwitch", {"-p", "-c", "1"}, 1, 0}, CsvCase{"Without", {"3001001E"}, 1, 0},
        // The usage text stays the usage text.
        CsvCase{"Alone", {"-c"}, 0, 0}, CsvCase{"WithQuestion", {"-c", "-?"}, 0, 0},
        CsvCase{"WithUnknownSwitch", {"-c", "-x", "1"}, 0, 0},
        CsvCase{"ListWithATag", {"-c", "-l", "1"}, 0, 0},
        CsvCase{"RestoreWithDelete", {"/C", "-r", "-d", "1"}, 0, 0},
        CsvCase{"EveryAndNamedProfile", {"-a", "-p", "Work", "-c", "1"}, 0, 0},
        CsvCase{"ProfileWithoutName", {"-c", "-p"}, 0, 0}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

TEST(ParseArguments, ProfileNameIsTheArgumentItselfNotACopy) {
  char program[] = "korvane.exe";
  char p[] = "-p";
  char name[] = "Work";
  char tag[] = "1";
  char* vector[] = {program, p, name, tag, nullptr};
  RunOptions options;
  ASSERT_EQ(ParseArguments(4, vector, &options), 1);
  EXPECT_EQ(options.profileName, name);
}

struct TagCase {
  const char* name;
  std::string text;
  ULONG tag;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }

class TagConversion : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagConversion, ReadsTheTagAndKeepsItsText) {
  const TagCase& c = GetParam();
  Parsed parsed = Parse({c.text});
  EXPECT_EQ(parsed.result, 1);
  EXPECT_EQ(parsed.options.propertyTag, c.tag);
  EXPECT_EQ(parsed.options.tagText, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    ParseArguments, TagConversion,
    ::testing::Values(TagCase{"LowerCasePrefix", "0x3001001E", 0x3001001E},
                      TagCase{"UpperCasePrefix", "0X3001001E", 0x3001001E},
                      TagCase{"LowerCaseDigits", "3001001e", 0x3001001E},
                      TagCase{"LeadingSpaces", "  3001001E", 0x3001001E}, TagCase{"LeadingTab", "\t1e", 0x1E},
                      TagCase{"PlusSign", "+1E", 0x1E}, TagCase{"PlusOne", "+1", 1},
                      TagCase{"MinusSignAfterWhiteSpace", "\t-1",
                              0xFFFFFFFF},  // a sign after white space is part of the number
                      TagCase{"Largest", "FFFFFFFF", 0xFFFFFFFF},
                      TagCase{"OneBeyondTheLargest", "100000000", 0xFFFFFFFF},
                      TagCase{"FarBeyondTheLargest", "123456789ABC", 0xFFFFFFFF},
                      TagCase{"NotAHexDigit", "3001001G", 0}, TagCase{"SpaceOnly", " ", 0},
                      TagCase{"TrailingSpace", "1E ", 0}, TagCase{"PrefixOnly", "0x", 0},
                      TagCase{"LetterFirst", "x1", 0}, TagCase{"Zero", "0", 0}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

// --- -k count: the housekeeping of the backups -------------------------------------------

TEST(ParseArguments, KeepCountsAndCombinationsThatDescribeNoRun) {
  const std::vector<std::vector<std::string>> cases = {
      {"-k"},  // the count is the next argument
      {"-d", "1", "-k"},
      {"-k", ""},  // one to four decimal digits, nothing else
      {"-k", "10000"},
      {"-k", "00000"},
      {"-k", "-1"},
      {"-k", "+1"},
      {"-k", " 1"},
      {"-k", "1 "},
      {"-k", "0x1"},
      {"-k", "A"},
      {"-k", "1.5"},
      {"-k", "1,2"},
      {"-k", "\xB9"},           // a superscript one of the ANSI code page
      {"-k", "-k", "1"},        // the count is taken whatever it holds
      {"-k", "1", "-k", "x"},   // a later one replaces, and must be sound itself
      {"-k", "2", "6620001E"},  // a tag only after -d
      {"6620001E", "/K", "2"},
      {"-k", "2", "-l"},
      {"-l", "-a", "-k", "2"},
      {"-k", "2", "-r"},
      {"-r", "-k", "2", "6620001E"},
      {"-d", "-k", "2"},              // a delete run still needs its tag
      {"-d", "-k", "0", "6620001E"},  // after -d the new backup is one of those kept
      {"-k", "0", "6620001E", "-d"},
      {"-d", "-k", "0000", "6620001E"},
      {"-d", "-k", "1", "-l"},
      {"-a", "-p", "Work", "-k", "1"},
      {"-k", "1", "-x"},
  };
  for (const auto& arguments : cases) EXPECT_EQ(Parse(arguments).result, 0) << Shown(arguments);
}

struct KeepCase {
  const char* name;
  std::vector<std::string> arguments;
  unsigned long count;
  int deleteProperty;
  const char* profile;  // null: no -p
  int allProfiles;
  ULONG tag;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << Shown(c.arguments); }

class KeepCountsThatDescribeARun : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepCountsThatDescribeARun, SetTheRecord) {
  const KeepCase& c = GetParam();
  const Parsed parsed = Parse(c.arguments);
  ASSERT_EQ(parsed.result, 1);
  EXPECT_EQ(parsed.options.keepBackups, 1);
  EXPECT_EQ(parsed.options.keepCount, c.count);
  EXPECT_EQ(parsed.options.deleteProperty, c.deleteProperty);
  EXPECT_EQ(parsed.options.allProfiles, c.allProfiles);
  EXPECT_EQ(parsed.options.propertyTag, c.tag);
  EXPECT_EQ(parsed.options.tagText.empty(), c.deleteProperty == 0);
  if (c.profile == nullptr) {
    EXPECT_EQ(parsed.options.profileName, nullptr);
  } else {
    ASSERT_NE(parsed.options.profileName, nullptr);
    EXPECT_STREQ(parsed.options.profileName, c.profile);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ParseArguments, KeepCountsThatDescribeARun,
    ::testing::Values(
        KeepCase{"Alone", {"-k", "2"}, 2, 0, nullptr, 0, 0},
        KeepCase{"Zero", {"/K", "0"}, 0, 0, nullptr, 0, 0},
        KeepCase{"Largest", {"-keep", "9999"}, 9999, 0, nullptr, 0, 0},
        KeepCase{"LeadingZeros", {"\\k", "0012"}, 12, 0, nullptr, 0, 0},
        KeepCase{"FourZeros", {"-k", "0000"}, 0, 0, nullptr, 0, 0},
        KeepCase{"LaterReplacesEarlier", {"-k", "1", "-k", "3"}, 3, 0, nullptr, 0, 0},
        KeepCase{"WithAnEmptyArgument", {"-k", "2", ""}, 2, 0, nullptr, 0, 0},
        KeepCase{"NamedProfile", {"-p", "Work", "-k", "1"}, 1, 0, "Work", 0, 0},
        KeepCase{"ProfileNamedLikeADigit", {"-k", "1", "-p", "7"}, 1, 0, "7", 0, 0},
        KeepCase{"EveryProfile", {"-a", "-k", "5", "-e", "-c"}, 5, 0, nullptr, 1, 0},
        KeepCase{"AfterADelete", {"-d", "-k", "3", "6620001E"}, 3, 1, nullptr, 0, 0x6620001E},
        KeepCase{"BeforeTheDelete", {"6620001E", "-k", "1", "-D"}, 1, 1, nullptr, 0, 0x6620001E},
        KeepCase{"DeleteOverEveryProfile", {"-a", "-d", "-k", "9999", "1"}, 9999, 1, nullptr, 1, 1},
        KeepCase{"DeleteInANamedProfile", {"-p", "Home", "-d", "-k", "0001", "1"}, 1, 1, "Home", 0, 1}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

TEST(ParseArguments, WithoutKeepNoHousekeeping) {
  // -p takes "-k" as the profile's name.
  const Parsed parsed = Parse({"-p", "-k", "1"});
  ASSERT_EQ(parsed.result, 1);
  EXPECT_EQ(parsed.options.keepBackups, 0);
  EXPECT_STREQ(parsed.options.profileName, "-k");
  EXPECT_EQ(parsed.options.propertyTag, 1u);
}

}  // namespace

namespace {

// How the tag read: what the diagnostics say before anything else is done.
TEST(ParseArguments, TellHowTheTagRead) {
  struct Case {
    std::string tag;
    ULONG value;
    TagReading reading;
  };
  const Case cases[] = {
      {"3001001E", 0x3001001E, TagReading::kHexadecimal},
      {"0x3001001e", 0x3001001E, TagReading::kHexadecimal},
      {" 1E", 0x1E, TagReading::kHexadecimal},  // leading white space is skipped
      {"FFFFFFFF", 0xFFFFFFFF, TagReading::kHexadecimal},
      {"zzz", 0, TagReading::kNotHexadecimal},
      {"1E ", 0, TagReading::kNotHexadecimal},
      {"3001001G", 0, TagReading::kNotHexadecimal},
      {" ", 0, TagReading::kNotHexadecimal},
      {"0x", 0, TagReading::kNotHexadecimal},
      {"100000000", 0xFFFFFFFF, TagReading::kPastThirtyTwoBits},
      {"123456789ABCDEF", 0xFFFFFFFF, TagReading::kPastThirtyTwoBits},
      {"100000000G", 0, TagReading::kNotHexadecimal},  // not to its end, whatever its value
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse({c.tag});
    EXPECT_EQ(parsed.result, 1) << c.tag;
    EXPECT_EQ(parsed.options.propertyTag, c.value) << c.tag;
    EXPECT_EQ(parsed.options.tagReading, c.reading) << c.tag;
  }
  // After a well-formed tag the reading of an earlier parse does not linger.
  EXPECT_EQ(Parse({"1"}).options.tagReading, TagReading::kHexadecimal);
}

bool NamesVersion(const std::vector<std::string>& arguments) {
  ArgumentVector vector(arguments);
  return NamesVersionSwitch(vector.Count(), vector.Vector());
}

TEST(ParseArguments, VersionSwitchWhereverItStandsButNotAsAProfileName) {
  const std::vector<std::vector<std::string>> named = {{"-v"},
                                                       {"/V"},
                                                       {"\\v"},
                                                       {"-version"},
                                                       {"-v", "-e"},
                                                       {"-e", "-v"},
                                                       {"-x", "-v"},
                                                       {"3001001E", "-d", "-v"},
                                                       {"-p", "Work", "-v"},
                                                       {"-p", "-p", "-v"},
                                                       {"-v", "-p"}};
  for (const auto& arguments : named) EXPECT_TRUE(NamesVersion(arguments)) << Shown(arguments);
  const std::vector<std::vector<std::string>> notNamed = {
      {}, {"3001001E"}, {"-p", "-v", "3001001E"}, {"-p", "-V"}, {"v"}, {"-"}, {"-e", "-d", "1"}};
  for (const auto& arguments : notNamed) EXPECT_FALSE(NamesVersion(arguments)) << Shown(arguments);
}

}  // namespace
