// The CSV table of a run (-c) read back, and the rows that the text run of the same arguments
// calls for: one mapping from the text report's lines to the table's rows, so that every
// end-to-end case checks its table against its text.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

// Profile, Account, Tag, Outcome, Value, Code, Backup.
using CsvRow = std::vector<std::string>;

// The table's fields as the tool writes them: a field in double quotes, with each quote doubled,
// when it holds a comma, a quote, a CR or a LF, or starts or ends with a blank or a tab; any
// other field bare. Rows end with CR LF.
std::string CsvRowBytes(const CsvRow& row);

// Reads a table: every row ends with CR LF and holds seven fields, and the bytes are those that
// CsvRowBytes gives for the rows read (no field quoted without need, none left bare with it).
::testing::AssertionResult ParseCsv(const std::string& bytes, std::vector<CsvRow>* rows);

// Code fields of the expected rows that the text does not show in full.
inline constexpr char kAnyCode[] = "<code>";             // "0x" and eight hexadecimal digits
inline constexpr char kCodeOrNone[] = "<code or none>";  // the same, or empty

struct ExpectedRow {
  CsvRow fields;
  // A row that the text cannot tell of: a profile without account rows may end with its
  // profile-unread row, which the text report does not print.
  bool optional = false;
};

// The header row, then one row per outcome line of the text report (its "\r\n" or "\n" line
// ends alike): the same profiles, accounts, words, values and codes. Fails on a line it does not
// know.
::testing::AssertionResult RowsOfText(const std::string& text, std::vector<ExpectedRow>* rows);

// The table against the text run's outcomes; the unopened row of an account without a name,
// which the text does not print, may stand between them.
::testing::AssertionResult TableMatchesText(const std::string& table, const std::string& text);
