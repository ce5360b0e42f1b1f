/*
 * Builds a command line in one pass: Join appends what Quote makes of each argument, and both are
 * templates so that narrow and wide text follow the same rules.
 */
#include "common/command_line_quoting.h"

namespace {

template <class Char>
std::basic_string<Char> Quote(const std::basic_string<Char>& argument) {
  static constexpr Char kMustQuote[] = {' ', '\t', '\n', '\v', '"', 0};
  if (!argument.empty() && argument.find_first_of(kMustQuote) == std::basic_string<Char>::npos) {
    return argument;
  }
  std::basic_string<Char> quoted(1, '"');
  size_t backslashes = 0;
  for (Char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character decides their number: for \" the one held
    // becomes 1 * 2 + 1 = 3, then the quote; for \n it stays one.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

template <class Char>
std::basic_string<Char> Join(const std::vector<std::basic_string<Char>>& arguments) {
  std::basic_string<Char> line;
  for (const auto& argument : arguments) {
    // An empty argument arrives here as two quotes, so the line is empty only before the first
    // argument.
    if (!line.empty()) line.push_back(' ');
    line += Quote(argument);
  }
  return line;
}

}  // namespace

std::string QuoteArgument(const std::string& argument) { return Quote(argument); }
std::wstring QuoteArgument(const std::wstring& argument) { return Quote(argument); }

std::string JoinCommandLine(const std::vector<std::string>& arguments) { return Join(arguments); }
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) { return Join(arguments); }
