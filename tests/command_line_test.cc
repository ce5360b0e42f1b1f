// The command line that the tests and the benchmarks build: the platform's own splitting
// (CommandLineToArgvW) gives back every argument unchanged.
#include "testing/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Backslashes are literal to CommandLineToArgvW except in a run that ends at a quote, so the list
// has runs of one to three before a quote and at the end. Keep entries ASCII: Shown and the narrow
// test cut each wchar_t to a char.
const std::vector<std::wstring> kArguments = {
    L"",
    L"plain",
    L"two words",
    L"tab\there",
    L"line\nend",
    L"vertical\vtab",
    L"  ",
    L"\"",
    L"\"\"",
    L"say \"hi\"",
    L"a\"b",
    L"\\",
    L"\\\\",
    L"a\\b",
    L"end\\",
    L"end\\\\",
    L"C:\\Program Files\\",
    L"\\\\server\\share",
    L"a\\\"b",
    L"a\\\\\"b",
    L"a\\\\\\\"b",
    L"\\\"",
    L"\"\\",
    L"-p",
};

// Brackets make an empty or blank argument visible in a failure message.
std::string Shown(const std::wstring& argument) {
  std::string shown;
  for (wchar_t c : argument) shown += c < 0x20 ? '?' : static_cast<char>(c);
  return "[" + shown + "]";
}

TEST(CommandLine, EachArgumentComesBackAlone) {
  for (const std::wstring& argument : kArguments) {
    // The program name goes first because CommandLineToArgvW parses the first argument by simpler
    // rules, without backslash escapes.
    const std::vector<std::wstring> given = {L"program.exe", argument};
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(given).c_str()), given) << Shown(argument);
  }
}

TEST(CommandLine, AllArgumentsComeBackTogetherAndEmptyOnesKeepTheirPlace) {
  std::vector<std::wstring> given = {L"C:\\Program Files\\tool.exe"};
  given.insert(given.end(), kArguments.begin(), kArguments.end());
  // A dropped empty argument would move "last" forward and shorten the list.
  given.insert(given.end(), {L"", L"", L"last"});
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(given).c_str()), given);
}

TEST(CommandLine, QuotesOnlyWhatMustBeQuoted) {
  EXPECT_EQ(QuoteArgument(std::wstring(L"a\\b\\")), L"a\\b\\");
  EXPECT_EQ(QuoteArgument(std::wstring(L"")), L"\"\"");
  // The space forces quotes, so the final backslash is doubled; single, it would escape the
  // closing quote.
  EXPECT_EQ(QuoteArgument(std::wstring(L"a b\\")), L"\"a b\\\\\"");
  EXPECT_EQ(JoinCommandLine(std::vector<std::wstring>{L"tool.exe", L"-p", L"Work"}), L"tool.exe -p Work");
}

TEST(CommandLine, NarrowFormQuotesAsTheWideOne) {
  for (const std::wstring& argument : kArguments) {
    const std::string narrow(argument.begin(), argument.end());
    const std::wstring quoted = QuoteArgument(argument);
    EXPECT_EQ(QuoteArgument(narrow), std::string(quoted.begin(), quoted.end())) << Shown(argument);
  }
  EXPECT_EQ(CommandLine("tool.exe", {"", "a b"}), "tool.exe \"\" \"a b\"");
}

}  // namespace
