#include "tests/support/csv_rows.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>

namespace {

bool NeedsQuotes(const std::string& field) {
  if (field.find_first_of(",\"\r\n") != std::string::npos) return true;
  return !field.empty() &&
         (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' || field.back() == '\t');
}

std::string Shown(const CsvRow& row) {
  std::string shown;
  for (const std::string& field : row) shown += "[" + field + "]";
  return shown;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// "0x8004011d" or "0x0" as the table writes codes: "0x8004011D", "0x00000000".
std::string TableCode(const std::string& text) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", std::strtoul(text.c_str(), nullptr, 16));
  return code;
}

// Walks the text report's lines and writes the rows they call for.
class TextReading {
 public:
  explicit TextReading(const std::string& text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        line.clear();
      } else {
        line += text[i];
      }
    }
    if (!line.empty()) lines_.push_back(line);
  }

  ::testing::AssertionResult Read(std::vector<ExpectedRow>* rows) {
    rows->push_back({{"Profile", "Account", "Tag", "Outcome", "Value", "Code", "Backup"}});
    rows_ = rows;
    while (at_ < lines_.size()) {
      const std::string line = lines_[at_++];
      if (!ReadLine(line)) {
        return ::testing::AssertionFailure()
               << "a text line that gives no row: \"" << line << "\" (line " << at_ << ")";
      }
    }
    EndProfile();
    return ::testing::AssertionSuccess();
  }

 private:
  bool Next(const std::string& line) const { return at_ < lines_.size() && lines_[at_] == line; }
  bool NextStarts(const std::string& prefix) const {
    return at_ < lines_.size() && StartsWith(lines_[at_], prefix);
  }

  void ProfileRow(const char* outcome, const std::string& code = "", const std::string& backup = "") {
    EndAccount();
    rows_->push_back({{profile_, "", "", outcome, "", code, backup}});
  }

  // An account's row. An outcome with no account open is a service without a display name,
  // whose "Examining account" line the text leaves out.
  void AccountRow(const char* outcome, const std::string& value = "", const std::string& code = "",
                  const std::string& backup = "", bool closes = true, const std::string& tag = "<run>") {
    if (!account_) account_ = "";
    rows_->push_back({{profile_, *account_, tag == "<run>" ? tag_ : tag, outcome, value, code, backup}});
    ++accountRows_;
    if (closes) account_.reset();
  }

  // An account whose line has nothing below it: its section could not be opened.
  void EndAccount() {
    if (account_) AccountRow("unopened", "", kAnyCode);
  }

  void EndProfile() {
    EndAccount();
    if (inProfile_ && walked_ && accountRows_ == 0) {
      rows_->push_back({{profile_, "", "", "profile-unread", "", kAnyCode, ""}, true});
    }
    inProfile_ = false;
  }

  // A value's lines: the tag line, then the value line and the alternate value line where the
  // type has them. Returns the value line's text.
  std::optional<std::string> ValueBlock(std::string* tag = nullptr) {
    if (!NextStarts("\t\tProperty tag: ")) return std::nullopt;
    if (tag != nullptr) *tag = lines_[at_].substr(std::string("\t\tProperty tag: ").size());
    ++at_;
    std::string value;
    if (NextStarts("\t\tValue: ")) value = lines_[at_++].substr(std::string("\t\tValue: ").size());
    if (NextStarts("\t\tAlternate value: ")) ++at_;
    return value;
  }

  bool ReadLine(const std::string& line) {
    static const std::regex mapiFailed(R"(Error initializing MAPI\. HRESULT = (0x[0-9A-F]{8}))");
    static const std::regex backupFailed(R"(Profile backup failed (0x[0-9A-F]{8}))");
    static const std::regex unopenedBackup(R"(Could not open backup (.*) \((0x[0-9A-F]{8})\))");
    static const std::regex errorValue(R"(\tCould not locate property\. Error \((0x[0-9a-f]+)\))");
    static const std::regex readFailed(R"(Error \((0x[0-9a-f]+)\): Could not locate property\.)");
    static const std::regex listFailed(R"(Error \((0x[0-9a-f]+)\): Could not list properties\.)");
    static const std::regex unreadBackup(R"(\tCould not read backup (.*)\. Error \((0x[0-9a-f]+)\))");
    static const std::regex propertiesCounted(R"(\tProperties: ([0-9]+))");
    static const std::regex deleteBackupFailed(R"(\tFailed to delete backup\. Error \((0x[0-9A-F]{8})\))");
    static const std::regex keptDefault(R"(Keeping backup (.*): it is the default profile\.)");
    std::smatch m;

    // Lines between the outcomes.
    if (line.empty() || line == "Korvane Tool" || line == "\tDeleting Property" ||
        StartsWith(line, "Backups of this profile: ") || StartsWith(line, "Backups kept: ")) {
      return true;
    }
    if (StartsWith(line, "Profile: ")) {
      EndProfile();
      profile_ = line.substr(std::string("Profile: ").size());
      tag_.clear();
      inProfile_ = true;
      walked_ = true;
      accountRows_ = 0;
      return true;
    }
    if (StartsWith(line, "Property: ")) {
      tag_ = line.substr(std::string("Property: ").size());
      return true;
    }
    if (StartsWith(line, "Examining account ")) {
      EndAccount();
      account_ = line.substr(std::string("Examining account ").size());
      return true;
    }

    // Profile outcomes.
    if (std::regex_match(line, m, mapiFailed)) {
      ProfileRow("mapi-failed", m[1]);
      return true;
    }
    if (line == "No profile found") {
      ProfileRow("no-profile", kCodeOrNone);
      return true;
    }
    if (StartsWith(line, "Backing up profile ")) {
      if (NextStarts("Profile backed up to ")) {
        ProfileRow("backed-up", "", lines_[at_++].substr(std::string("Profile backed up to ").size()));
      } else if (at_ < lines_.size() && std::regex_match(lines_[at_], m, backupFailed)) {
        ++at_;
        ProfileRow("backup-failed", m[1]);
      } else {
        // No administration object: nothing was asked, and the text says nothing.
        ProfileRow("backup-failed", kAnyCode);
      }
      return true;
    }
    if (line == "No backup of this profile found") {
      // Right after the property's line: a restore without backups, which walks no accounts.
      if (at_ >= 2 && StartsWith(lines_[at_ - 2], "Property: ")) walked_ = false;
      ProfileRow("no-backup", kCodeOrNone);
      return true;
    }
    if (std::regex_match(line, m, unopenedBackup)) {
      ProfileRow("backup-unopened", m[2], m[1]);
      return true;
    }
    if (StartsWith(line, "Deleting backup ")) {
      const std::string backup = line.substr(std::string("Deleting backup ").size());
      if (Next("\tSucceeded in deleting backup.")) {
        ++at_;
        ProfileRow("backup-deleted", "", backup);
        return true;
      }
      if (at_ < lines_.size() && std::regex_match(lines_[at_], m, deleteBackupFailed)) {
        ++at_;
        ProfileRow("backup-delete-failed", m[1], backup);
        return true;
      }
      return false;
    }
    if (std::regex_match(line, m, keptDefault)) {
      ProfileRow("backup-kept-default", "", m[1]);
      return true;
    }
    if (line == "Backups left as they are: this run made no backup.") {
      ProfileRow("backups-untouched");
      return true;
    }

    // Account outcomes.
    if (line == "\tLocated property") {
      const std::optional<std::string> value = ValueBlock();
      if (!value) return false;
      if (Next("") && at_ + 1 < lines_.size() && lines_[at_ + 1] == "\tDeleting Property") {
        at_ += 2;
        if (Next("\t\tSucceeded in deleting property.")) {
          ++at_;
          AccountRow("deleted", *value);
          return true;
        }
        if (Next("\t\tFailed to delete property.")) {
          ++at_;
          AccountRow("delete-failed", *value, kAnyCode);
          return true;
        }
        return false;
      }
      AccountRow("located", *value);
      return true;
    }
    if (line == "\tThis property was not found in this account.") {
      AccountRow("not-found");
      return true;
    }
    if (line == "\tDoes not appear to be an Exchange account.") {
      AccountRow("not-exchange");
      return true;
    }
    if (std::regex_match(line, m, errorValue) || std::regex_match(line, m, readFailed)) {
      AccountRow("unreadable", "", TableCode(m[1]));
      return true;
    }
    if (line == "\tThe property is present; left as it is.") {
      AccountRow("present");
      return true;
    }
    if (StartsWith(line, "\tFound in backup ")) {
      const std::string backup = line.substr(std::string("\tFound in backup ").size());
      const std::optional<std::string> value = ValueBlock();
      if (!value || !Next("")) return false;
      ++at_;
      if (!Next("\tRestoring Property")) return false;
      ++at_;
      if (Next("\t\tSucceeded in restoring property.")) {
        ++at_;
        AccountRow("restored", *value, "", backup);
        return true;
      }
      if (Next("\t\tFailed to restore property.")) {
        ++at_;
        AccountRow("restore-failed", "", kAnyCode);
        return true;
      }
      return false;
    }
    if (line == "\tThis property is in no backup of this account.") {
      AccountRow("in-no-backup");
      return true;
    }
    if (std::regex_match(line, m, unreadBackup)) {
      AccountRow("backup-unread", "", TableCode(m[2]), m[1], false);
      return true;
    }
    if (std::regex_match(line, m, propertiesCounted)) {
      const unsigned long count = std::strtoul(m[1].str().c_str(), nullptr, 10);
      if (count == 0) {
        AccountRow("no-properties");
        return true;
      }
      for (unsigned long i = 0; i < count; ++i) {
        std::string tag;
        const std::optional<std::string> value = ValueBlock(&tag);
        if (!value) return false;
        AccountRow("listed", *value, "", "", i + 1 == count, tag);
      }
      return true;
    }
    if (std::regex_match(line, m, listFailed)) {
      AccountRow("list-failed", "", TableCode(m[1]));
      return true;
    }
    return false;
  }

  std::vector<std::string> lines_;
  size_t at_ = 0;
  std::vector<ExpectedRow>* rows_ = nullptr;
  std::string profile_;
  std::string tag_;
  std::optional<std::string> account_;
  bool inProfile_ = false;
  bool walked_ = false;
  unsigned accountRows_ = 0;
};

bool FieldMatches(const std::string& expected, const std::string& actual) {
  static const std::regex code("0x[0-9A-F]{8}");
  if (expected == kAnyCode) return std::regex_match(actual, code);
  if (expected == kCodeOrNone) return actual.empty() || std::regex_match(actual, code);
  return expected == actual;
}

bool RowMatches(const ExpectedRow& expected, const CsvRow& actual) {
  if (expected.fields.size() != actual.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (!FieldMatches(expected.fields[i], actual[i])) return false;
  }
  return true;
}

}  // namespace

std::string CsvRowBytes(const CsvRow& row) {
  std::string bytes;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i != 0) bytes += ',';
    if (!NeedsQuotes(row[i])) {
      bytes += row[i];
      continue;
    }
    bytes += '"';
    for (char c : row[i]) {
      if (c == '"') bytes += '"';
      bytes += c;
    }
    bytes += '"';
  }
  return bytes + "\r\n";
}

::testing::AssertionResult ParseCsv(const std::string& bytes, std::vector<CsvRow>* rows) {
  rows->clear();
  size_t at = 0;
  while (at < bytes.size()) {
    CsvRow row;
    std::string field;
    bool rowEnded = false;
    while (!rowEnded) {
      if (at < bytes.size() && bytes[at] == '"') {
        // Quoted: up to the quote that is not doubled.
        for (++at;; ++at) {
          if (at >= bytes.size()) return ::testing::AssertionFailure() << "a quoted field runs to the end";
          if (bytes[at] == '"') {
            if (at + 1 < bytes.size() && bytes[at + 1] == '"') {
              field += '"';
              ++at;
              continue;
            }
            ++at;
            break;
          }
          field += bytes[at];
        }
      } else {
        while (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\r' && bytes[at] != '\n')
          field += bytes[at++];
      }
      row.push_back(field);
      field.clear();
      if (at < bytes.size() && bytes[at] == ',') {
        ++at;
      } else if (bytes.compare(at, 2, "\r\n") == 0) {
        at += 2;
        rowEnded = true;
      } else {
        return ::testing::AssertionFailure()
               << "row " << rows->size() + 1 << " does not end with CR LF at byte " << at << ": "
               << Shown(row);
      }
    }
    if (row.size() != 7) {
      return ::testing::AssertionFailure()
             << "row " << rows->size() + 1 << " has " << row.size() << " fields: " << Shown(row);
    }
    rows->push_back(row);
  }
  std::string again;
  for (const CsvRow& row : *rows) again += CsvRowBytes(row);
  if (again != bytes) return ::testing::AssertionFailure() << "fields not quoted by the rule:\n" << bytes;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowsOfText(const std::string& text, std::vector<ExpectedRow>* rows) {
  rows->clear();
  return TextReading(text).Read(rows);
}

::testing::AssertionResult TableMatchesText(const std::string& table, const std::string& text) {
  std::vector<CsvRow> actual;
  if (::testing::AssertionResult parsed = ParseCsv(table, &actual); !parsed) return parsed;
  std::vector<ExpectedRow> expected;
  if (::testing::AssertionResult read = RowsOfText(text, &expected); !read) return read;

  // A service without a display name whose section could not be opened leaves no line in the
  // text: its row may stand wherever the text has none of its own.
  auto untold = [](const CsvRow& row) { return row.size() == 7 && row[1].empty() && row[3] == "unopened"; };
  size_t a = 0;
  bool matches = true;
  for (const ExpectedRow& row : expected) {
    while (a < actual.size() && !RowMatches(row, actual[a]) && untold(actual[a])) ++a;
    if (a < actual.size() && RowMatches(row, actual[a])) {
      ++a;
    } else if (!row.optional) {
      matches = false;
      break;
    }
  }
  while (matches && a < actual.size() && untold(actual[a])) ++a;
  if (matches && a == actual.size()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the table's rows do not match the text's outcomes\nexpected:\n";
  for (const ExpectedRow& row : expected)
    failure << "  " << Shown(row.fields) << (row.optional ? " (optional)" : "") << "\n";
  failure << "table:\n";
  for (const CsvRow& row : actual) failure << "  " << Shown(row) << "\n";
  failure << "text:\n" << text;
  return failure;
}
