/*
 * Regular expressions swap varying stamps and numbers for fixed marks, and prefix tests pick out
 * journal lines in their original order.
 */
#include "tests/support/journal_text.h"

#include <regex>

std::string WithoutStamp(const std::string& text) {
  static const std::regex stamp(R"(\d{4}-\d\d-\d\d-\d\d:\d\d:\d\d)");
  return std::regex_replace(text, stamp, "<stamp>");
}

std::string WithoutObjectNumbers(const std::string& line) {
  static const std::regex number("#[0-9]+");
  return std::regex_replace(line, number, "#");
}

std::string WithoutNumbers(const std::string& line) { return WithoutObjectNumbers(WithoutStamp(line)); }

Lines Only(const Lines& journal, const std::vector<std::string>& prefixes) {
  Lines found;
  for (const std::string& line : journal) {
    for (const std::string& prefix : prefixes) {
      if (line.rfind(prefix, 0) == 0) {
        found.push_back(line);
        // Stops at the first match, so a line that fits two prefixes is kept once.
        break;
      }
    }
  }
  return found;
}

Lines GivenBack(const Lines& journal) {
  Lines found;
  for (const std::string& line : journal) {
    if (line.find("::Release ") != std::string::npos || line.rfind("FreeProws ", 0) == 0 ||
        line.rfind("MAPIFreeBuffer ", 0) == 0) {
      // Cuts at the first space: "FreeProws #12" becomes "FreeProws", so neither numbers nor
      // arguments take part in a comparison.
      found.push_back(line.substr(0, line.find(' ')));
    }
  }
  return found;
}
