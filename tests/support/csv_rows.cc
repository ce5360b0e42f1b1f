#include "tests/support/csv_rows.h"

#include <windows.h>
#define SECURITY_WIN32
#include <security.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <optional>
#include <regex>

#include "tests/support/run_process.h"

namespace {

const char* const kHeader[] = {"Profile", "Account",  "Tag",  "Outcome", "Value",  "Code",
                               "Backup",  "Computer", "User", "Time",    "Version"};
constexpr size_t kFields = 11;
constexpr size_t kOutcomeFields = 7;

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
    rows->push_back({CsvRow(kHeader, kHeader + 7)});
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
        line == "What if: nothing is changed." ||
        line == "\tNothing is deleted without a backup (-f deletes all the same)." ||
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
    if (line == "The mail client is running: nothing is changed. Close it, or add -f.") {
      ProfileRow("client-running");
      return true;
    }
    if (StartsWith(line, "Would back up profile ")) {
      // The backup that the run would make, under the name it would give it.
      ProfileRow("would-back-up", "",
                 line.substr(std::string("Would back up profile ").size()) + "-KorvaneBackup-<stamp>");
      return true;
    }
    if (line == "No profile found") {
      ProfileRow("no-profile", kCodeOrNone);
      return true;
    }
    if (line == "No default profile found") {
      ProfileRow("no-default-profile");
      return true;
    }
    if (line == "No mail client is installed: nothing was examined.") {
      ProfileRow("no-mail-client");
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
      // Right after the property's line and not before an empty one: a restore that could not
      // read the profile table, which walks no accounts.
      if (at_ >= 2 && StartsWith(lines_[at_ - 2], "Property: ") && !Next("")) walked_ = false;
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
      if (Next("\tWould delete backup.")) {
        ++at_;
        ProfileRow("would-delete-backup", "", backup);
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
        if (Next("\t\tWould delete property.")) {
          ++at_;
          AccountRow("would-delete", *value);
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
      if (Next("\t\tWould restore property.")) {
        ++at_;
        AccountRow("would-restore", *value, "", backup);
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

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

// The text's bytes, in the ANSI code page, as UTF-8: each character (a byte, or a lead byte and its
// trail byte) that does not convert as U+FFFD.
std::string Utf8OfAnsi(const std::string& bytes) {
  std::wstring text;
  for (size_t at = 0; at < bytes.size();) {
    const size_t piece =
        at + 1 < bytes.size() && IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(bytes[at])) ? 2 : 1;
    wchar_t units[2];
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data() + at,
                                      static_cast<int>(piece), units, 2);
    if (n > 0) {
      text.append(units, static_cast<size_t>(n));
    } else {
      text += L'\uFFFD';
    }
    at += piece;
  }
  return Utf8(text);
}

// A Unicode value as the text report shows it: each UTF-16 code unit up to 0xFF as that byte, any
// other as "?".
std::string TextOfUtf8(const std::string& utf8) {
  std::wstring text(utf8.size(), L'\0');
  text.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                      text.data(), static_cast<int>(text.size()))));
  std::string bytes;
  for (wchar_t unit : text) bytes += unit <= 0xFF ? static_cast<char>(unit) : '?';
  return bytes;
}

bool FieldMatches(const std::string& expected, const std::string& actual, bool unicodeValue) {
  static const std::regex code("0x[0-9A-F]{8}");
  if (expected == kAnyCode) return std::regex_match(actual, code);
  if (expected == kCodeOrNone) return actual.empty() || std::regex_match(actual, code);
  // The table keeps every character of a Unicode value that the text cannot show.
  if (unicodeValue) return TextOfUtf8(actual) == expected;
  return Utf8OfAnsi(expected) == actual;
}

bool RowMatches(const ExpectedRow& expected, const CsvRow& actual) {
  if (expected.fields.size() != actual.size()) return false;
  const std::string& tag = actual[2];
  const bool unicode = tag.size() == 10 && (tag.compare(6, 4, "001F") == 0 || tag.compare(6, 4, "001f") == 0);
  for (size_t i = 0; i < actual.size(); ++i) {
    if (!FieldMatches(expected.fields[i], actual[i], unicode && i == 4)) return false;
  }
  return true;
}

// A name from a call that fills a buffer of the size given in characters, asked again with the
// size it asks for; empty where it fails.
template <typename Call>
std::wstring NameFrom(Call call) {
  std::wstring buffer(256, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    unsigned long size = static_cast<unsigned long>(buffer.size());
    if (call(buffer.data(), &size)) {
      buffer.resize(wcsnlen(buffer.data(), buffer.size()));
      return buffer;
    }
    if (size <= buffer.size()) break;
    buffer.assign(size, L'\0');
  }
  return {};
}

// "YYYY-MM-DDTHH:MM:SSZ" as a FILETIME count; none for any other text or a date that is not one.
std::optional<std::uint64_t> TimeOf(const std::string& text) {
  static const std::regex form(R"(([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  SYSTEMTIME parts = {};
  parts.wYear = static_cast<WORD>(std::stoi(m[1]));
  parts.wMonth = static_cast<WORD>(std::stoi(m[2]));
  parts.wDay = static_cast<WORD>(std::stoi(m[3]));
  parts.wHour = static_cast<WORD>(std::stoi(m[4]));
  parts.wMinute = static_cast<WORD>(std::stoi(m[5]));
  parts.wSecond = static_cast<WORD>(std::stoi(m[6]));
  FILETIME time;
  if (!SystemTimeToFileTime(&parts, &time)) return std::nullopt;
  // Back to parts: a day the month does not have is not converted back to itself.
  SYSTEMTIME again;
  if (!FileTimeToSystemTime(&time, &again) || again.wDay != parts.wDay || again.wMonth != parts.wMonth)
    return std::nullopt;
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

constexpr std::uint64_t kSecond = 10'000'000;

}  // namespace

std::uint64_t UtcNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

const TableIdentity& ExpectedIdentity(const std::string& toolPath) {
  static std::map<std::string, TableIdentity> known;
  if (auto found = known.find(toolPath); found != known.end()) return found->second;
  TableIdentity identity;
  identity.computer = Utf8(
      NameFrom([](wchar_t* buffer, unsigned long* size) { return GetComputerNameW(buffer, size) != FALSE; }));
  std::wstring user = NameFrom([](wchar_t* buffer, unsigned long* size) {
    return GetUserNameExW(NameSamCompatible, buffer, size) != FALSE;
  });
  if (user.empty()) {
    user = NameFrom([](wchar_t* buffer, unsigned long* size) { return GetUserNameW(buffer, size) != FALSE; });
  }
  identity.user = Utf8(user);
  const ProcessResult version = RunProcess(CommandLine(toolPath, {"-v"}));
  static const std::regex line("Korvane (.+)\r\n");
  std::smatch m;
  EXPECT_TRUE(version.started && std::regex_match(version.output, m, line))
      << "-v printed: " << version.output;
  identity.version = m.empty() ? "<no version>" : m[1].str();
  EXPECT_FALSE(identity.computer.empty());
  EXPECT_FALSE(identity.user.empty());
  return known.emplace(toolPath, identity).first->second;
}

::testing::AssertionResult TableWithoutIdentity(const std::string& table, const TableIdentity& identity,
                                                const RunWindow& run, std::vector<CsvRow>* rows,
                                                std::string* bytes) {
  if (::testing::AssertionResult parsed = ParseCsv(table, rows); !parsed) return parsed;
  if (rows->empty() || (*rows)[0] != CsvRow(kHeader, kHeader + kFields)) {
    return ::testing::AssertionFailure() << "the table does not start with the header:\n" << table;
  }
  std::optional<CsvRow> first;
  for (size_t i = 1; i < rows->size(); ++i) {
    const CsvRow fields((*rows)[i].begin() + kOutcomeFields, (*rows)[i].end());
    if (!first) first = fields;
    if (fields != *first) {
      return ::testing::AssertionFailure()
             << "row " << i + 1 << "'s identity " << Shown(fields) << " is not row 2's " << Shown(*first);
    }
  }
  if (first) {
    const CsvRow& f = *first;
    if (f[0] != identity.computer || f[1] != identity.user || f[3] != identity.version) {
      return ::testing::AssertionFailure()
             << "the identity " << Shown(f) << " is not this machine's and build's "
             << Shown({identity.computer, identity.user, "<time>", identity.version});
    }
    const std::optional<std::uint64_t> time = TimeOf(f[2]);
    if (!time)
      return ::testing::AssertionFailure() << "a time not of the form YYYY-MM-DDTHH:MM:SSZ: " << f[2];
    // The table gives whole seconds.
    if (*time < run.started / kSecond * kSecond || *time > run.ended) {
      return ::testing::AssertionFailure() << "the time " << f[2] << " is not within the run";
    }
  }
  for (CsvRow& row : *rows) row.resize(kOutcomeFields);
  if (bytes != nullptr) {
    bytes->clear();
    for (const CsvRow& row : *rows) *bytes += CsvRowBytes(row);
  }
  return ::testing::AssertionSuccess();
}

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

::testing::AssertionResult ParseCsv(const std::string& table, std::vector<CsvRow>* rows) {
  rows->clear();
  if (table.rfind(kByteOrderMark, 0) != 0) {
    return ::testing::AssertionFailure() << "the table does not start with the byte order mark:\n" << table;
  }
  const std::string bytes = table.substr(sizeof kByteOrderMark - 1);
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
    if (row.size() != kFields) {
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

::testing::AssertionResult TableMatchesText(const std::string& table, const std::string& text,
                                            const TableIdentity& identity, const RunWindow& run) {
  std::vector<CsvRow> actual;
  if (::testing::AssertionResult read = TableWithoutIdentity(table, identity, run, &actual); !read)
    return read;
  std::vector<ExpectedRow> expected;
  if (::testing::AssertionResult read = RowsOfText(text, &expected); !read) return read;

  // A service without a display name whose section could not be opened leaves no line in the
  // text: its row may stand wherever the text has none of its own.
  auto untold = [](const CsvRow& row) {
    return row.size() == kOutcomeFields && row[1].empty() && row[3] == "unopened";
  };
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
