// Command-line parsing: which argument lists describe a run, and what they set.
#include "app/parse_arguments.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Parsed {
  int result;
  RunOptions options;
};

Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "korvane.exe");
  std::vector<char*> vector;
  for (auto& a : arguments) vector.push_back(a.data());
  vector.push_back(nullptr);
  Parsed parsed{};
  parsed.options.deleteProperty = 7;  // shows that the record is reset first
  parsed.result = ParseArguments(static_cast<int>(arguments.size()), vector.data(), &parsed.options);
  return parsed;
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
      {"-l", "1"},                // a listing takes no tag
      {"1", "/list"},
      {"-l", "-d"},               // and deletes nothing
      {"-d", "-l"},
      {"-l", "-a", "-d"},
      {"-l", "-a", "-p", "Work"},
      {"-l", "1", "2"},
  };
  for (const auto& arguments : cases) {
    std::string shown;
    for (const auto& a : arguments) shown += "[" + a + "]";
    EXPECT_EQ(Parse(arguments).result, 0) << shown;
  }
}

struct RunCase {
  std::vector<std::string> arguments;
  const char* profile;  // null: no -p
  int deleteProperty;
  ULONG tag;
  std::string tagText;
  int allProfiles = 0;
  int listProperties = 0;
};

TEST(ParseArguments, ArgumentsThatDescribeARun) {
  const std::vector<RunCase> cases = {
      {{"3001001E"}, nullptr, 0, 0x3001001E, "3001001E"},
      {{"", "3001001E"}, nullptr, 0, 0x3001001E, "3001001E"},
      {{"-p", "-d", "3001001E"}, "-d", 0, 0x3001001E, "3001001E"},
      {{"-D", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
      {{"/d", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
      {{"-delete", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
      {{"\\d", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
      {{"-d", "-d", "3001001e"}, nullptr, 1, 0x3001001E, "3001001e"},
      {{"3001001E", "-d"}, nullptr, 1, 0x3001001E, "3001001E"},
      {{"/P", "Work", "1"}, "Work", 0, 1, "1"},
      {{"-profile", "Work", "1"}, "Work", 0, 1, "1"},
      {{"-p", "First", "-p", "Second", "1"}, "Second", 0, 1, "1"},
      {{"-p", "", "1"}, "", 0, 1, "1"},
      {{"1", "-p", "Work"}, "Work", 0, 1, "1"},
      {{"-a", "3001001E"}, nullptr, 0, 0x3001001E, "3001001E", 1},
      {{"3001001E", "/All", "-a"}, nullptr, 0, 0x3001001E, "3001001E", 1},
      {{"\\a", "-d", "1"}, nullptr, 1, 1, "1", 1},
      {{"-p", "-a", "1"}, "-a", 0, 1, "1"},  // a profile named -a
      {{"-l"}, nullptr, 0, 0, "", 0, 1},
      {{"/L", ""}, nullptr, 0, 0, "", 0, 1},  // an empty argument is no tag
      {{"-list", "-p", "Work"}, "Work", 0, 0, "", 0, 1},
      {{"-a", "-l"}, nullptr, 0, 0, "", 1, 1},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    Parsed parsed = Parse(c.arguments);
    ASSERT_EQ(parsed.result, 1) << shown;
    if (c.profile == nullptr) {
      EXPECT_EQ(parsed.options.profileName, nullptr) << shown;
    } else {
      ASSERT_NE(parsed.options.profileName, nullptr) << shown;
      EXPECT_STREQ(parsed.options.profileName, c.profile) << shown;
    }
    EXPECT_EQ(parsed.options.deleteProperty, c.deleteProperty) << shown;
    EXPECT_EQ(parsed.options.propertyTag, c.tag) << shown;
    EXPECT_EQ(parsed.options.tagText, c.tagText) << shown;
    EXPECT_EQ(parsed.options.allProfiles, c.allProfiles) << shown;
    EXPECT_EQ(parsed.options.listProperties, c.listProperties) << shown;
  }
}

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

TEST(ParseArguments, TagConversion) {
  const std::vector<std::pair<std::string, ULONG>> cases = {
      {"0x3001001E", 0x3001001E},
      {"0X3001001E", 0x3001001E},
      {"3001001e", 0x3001001E},
      {"  3001001E", 0x3001001E},
      {"\t1e", 0x1E},
      {"+1E", 0x1E},
      {"+1", 1},
      {"\t-1", 0xFFFFFFFF},  // a sign after white space is part of the number
      {"FFFFFFFF", 0xFFFFFFFF},
      {"100000000", 0xFFFFFFFF},
      {"123456789ABC", 0xFFFFFFFF},
      {"3001001G", 0},
      {" ", 0},
      {"1E ", 0},
      {"0x", 0},
      {"x1", 0},
      {"0", 0},
  };
  for (const auto& [text, tag] : cases) {
    Parsed parsed = Parse({text});
    ASSERT_EQ(parsed.result, 1) << "[" << text << "]";
    EXPECT_EQ(parsed.options.propertyTag, tag) << "[" << text << "]";
    EXPECT_EQ(parsed.options.tagText, text);
  }
}

}  // namespace
