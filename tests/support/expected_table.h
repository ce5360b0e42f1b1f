// The table that a run prints with -c, as its test writes it out: the rows after the header, each
// the bytes of its first seven fields (Profile to Backup) without the line end, backup stamps as
// "<stamp>". The usage text and the version line stay as they are with -c.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class ExpectedTable {
 public:
  // The header alone.
  ExpectedTable() = default;
  ExpectedTable(std::initializer_list<std::string> rows) : rows_(rows) {}
  ExpectedTable(std::vector<std::string> rows) : rows_(std::move(rows)) {}

  // The text run's own output: the usage text, the version.
  static ExpectedTable SameAsText() { return ExpectedTable(Kind::kSameAsText); }
  // A run given -c by its test, which checks the table itself; or -q, which has no table.
  static ExpectedTable OfATableRun() { return ExpectedTable(Kind::kTableRun); }

  bool IsSameAsText() const { return kind_ == Kind::kSameAsText; }
  bool IsTableRun() const { return kind_ == Kind::kTableRun; }
  const std::vector<std::string>& Rows() const { return rows_; }

  // The header and the rows, each ending with CR LF.
  std::string Bytes() const {
    std::string bytes = "Profile,Account,Tag,Outcome,Value,Code,Backup\r\n";
    for (const std::string& row : rows_) bytes += row + "\r\n";
    return bytes;
  }

 private:
  enum class Kind { kRows, kSameAsText, kTableRun };
  explicit ExpectedTable(Kind kind) : kind_(kind) {}

  Kind kind_ = Kind::kRows;
  std::vector<std::string> rows_;
};
