#include "tests/support/csv_rows.h"

#include <windows.h>
#define SECURITY_WIN32
#include <security.h>

#include <string>
#include <cwchar>
#include <map>
#include <optional>
#include <regex>

#include "tests/support/run_process.h"

namespace {

// The order counts: the first seven names are the outcome fields and the last four the identity,
// and the code below reaches fields by position (2 for the tag, 4 for the value).
const char* const kHeader[] = {"Profile", "Account",  "Tag",  "Outcome", "Value",  "Code",
                               "Backup",  "Computer", "User", "Time",    "Version"};
constexpr size_t kFields = 11;
// Where a row is cut: fields 0 to 6 are compared with the text, and 7 to 10 are checked as the
// run's identity.
constexpr size_t kOutcomeFields = 7;

// An empty field stays bare. ParseCsv writes each table again through this rule, so a change here
// changes which tables it accepts.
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

std::string Utf8(const std::wstring& text) {
  // The conversion call reports an error for a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

// A name from a call that fills a buffer of the size given in characters, asked again with the
// size it asks for; empty where it fails.
template <typename Call>
std::wstring NameFrom(Call call) {
  std::wstring buffer(256, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    unsigned long size = static_cast<unsigned long>(buffer.size());
    if (call(buffer.data(), &size)) {
      // Cuts at the terminator instead of using size, because the calls differ in whether the
      // returned count includes it.
      buffer.resize(wcsnlen(buffer.data(), buffer.size()));
      return buffer;
    }
    // A failure that asks for no more room would only repeat itself, so the name stays empty.
    if (size <= buffer.size()) break;
    buffer.assign(size, L'\0');
  }
  return {};
}

// "YYYY-MM-DDTHH:MM:SSZ" as a FILETIME count; none for any other text or a date that is not one.
std::optional<std::uint64_t> TimeOf(const std::string& text) {
  static const std::regex form(R"(([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z)");
  std::smatch m;
  // The pattern bounds every part to two or four digits, so the number conversions below cannot
  // throw or overflow a WORD.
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

// One second in FILETIME units of 100 ns.
constexpr std::uint64_t kSecond = 10'000'000;

}  // namespace

std::uint64_t UtcNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

const TableIdentity& ExpectedIdentity(const std::string& toolPath) {
  // References into a map stay valid when entries are added, so a returned identity can be held
  // while other paths are looked up.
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
  // The pattern must match the whole output: one line, ended by CR LF. If the process did not
  // start, no match is tried and m stays empty, which leads to the "<no version>" text.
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
  // Success guarantees eleven fields in each row, which the slices from field 7 below rely on. If
  // a later check fails, the rows keep all their columns.
  if (::testing::AssertionResult parsed = ParseCsv(table, rows); !parsed) return parsed;
  if (rows->empty() || (*rows)[0] != CsvRow(kHeader, kHeader + kFields)) {
    return ::testing::AssertionFailure() << "the table does not start with the header:\n" << table;
  }
  std::optional<CsvRow> first;
  for (size_t i = 1; i < rows->size(); ++i) {
    const CsvRow fields((*rows)[i].begin() + kOutcomeFields, (*rows)[i].end());
    // The first row after the header sets the identity that the others must repeat, time included.
    // A table with only its header has none, and the identity checks are passed over.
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
      // A quote inside the field is written twice, so a"b becomes "a""b" with the outer quotes.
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
  // The size of the array counts its terminator, so one is taken off to skip just the three bytes
  // of the mark.
  const std::string bytes = table.substr(sizeof kByteOrderMark - 1);
  size_t at = 0;
  while (at < bytes.size()) {
    CsvRow row;
    std::string field;
    bool rowEnded = false;
    // Each pass reads one field and the separator after it. A comma leads to another field even at
    // the end of the bytes, where the missing CR LF is then reported.
    while (!rowEnded) {
      if (at < bytes.size() && bytes[at] == '"') {
        // Quoted: up to the quote that is not doubled.
        for (++at;; ++at) {
          if (at >= bytes.size()) return ::testing::AssertionFailure() << "a quoted field runs to the end";
          if (bytes[at] == '"') {
            // Two quotes in a row are one quote of the value; a single one closes the field.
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
        // Comparing at the very end of the bytes is allowed and simply unequal, so a last row
        // without CR LF ends in the failure below.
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
  // Writing the rows again catches what the reading lets through, such as a bare field with a
  // quote in its middle or a quoted field that needs no quotes.
  std::string again;
  for (const CsvRow& row : *rows) again += CsvRowBytes(row);
  if (again != bytes) return ::testing::AssertionFailure() << "fields not quoted by the rule:\n" << bytes;
  return ::testing::AssertionSuccess();
}
