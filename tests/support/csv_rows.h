// The CSV table of a run (-c) read back: its fields, and the identity that ends every row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Profile, Account, Tag, Outcome, Value, Code, Backup, then the run's Computer, User, Time,
// Version; the rows of TableWithoutIdentity hold the first seven.
using CsvRow = std::vector<std::string>;

// The table's first bytes, before its header.
inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The four fields that every row of a run's table ends with, Time aside.
struct TableIdentity {
  std::string computer;  // GetComputerNameW
  std::string user;      // GetUserNameExW for NameSamCompatible, else GetUserNameW
  std::string version;   // what the tool's -v prints after "Korvane "
};

// The identity that the tool at toolPath writes on this machine for this user: the names from the
// calls the tool makes, in UTF-8, and the version from a run of its -v (run once per path).
const TableIdentity& ExpectedIdentity(const std::string& toolPath);

// The span of a run: FILETIME counts (100 ns units since 1601-01-01, UTC).
struct RunWindow {
  std::uint64_t started = 0;
  std::uint64_t ended = 0;
};
std::uint64_t UtcNow();

// The table's fields as the tool writes them: a field in double quotes, with each quote doubled,
// when it holds a comma, a quote, a CR or a LF, or starts or ends with a blank or a tab; any
// other field bare. Rows end with CR LF.
std::string CsvRowBytes(const CsvRow& row);

// Reads a table: the byte order mark, then rows that each end with CR LF and hold eleven fields,
// and the bytes after the mark are those that CsvRowBytes gives for the rows read (no field quoted
// without need, none left bare with it).
::testing::AssertionResult ParseCsv(const std::string& bytes, std::vector<CsvRow>* rows);

// Reads a table with ParseCsv and checks its last four columns: the header's names, and in every
// other row the same identity, that of the machine and build, with a time YYYY-MM-DDTHH:MM:SSZ
// within the run (to the second). Gives the rows without those columns, and their bytes (without
// the mark) where bytes is not null.
::testing::AssertionResult TableWithoutIdentity(const std::string& table, const TableIdentity& identity,
                                                const RunWindow& run, std::vector<CsvRow>* rows,
                                                std::string* bytes = nullptr);
