#include "app/user_output_merge.h"

#include <optional>
#include <vector>

#include "app/csv_report.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRowEnd = "\r\n";

// One row of a table: its fields as written (quotes included), and whether it ended with CR LF.
struct Row {
  std::vector<std::string_view> fields;
  bool ended = false;
};

// The row that starts at `*at`; `*at` moves past it.
Row ReadRow(std::string_view table, size_t* at) {
  Row row;
  size_t i = *at;
  size_t fieldStart = i;
  bool quoted = false;
  for (; i < table.size(); ++i) {
    const char c = table[i];
    if (quoted) {
      if (c == '"') quoted = false;  // a doubled quote closes and opens again
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.fields.push_back(table.substr(fieldStart, i - fieldStart));
      fieldStart = i + 1;
    } else if (table.substr(i, kRowEnd.size()) == kRowEnd) {
      row.ended = true;
      break;
    }
  }
  row.fields.push_back(table.substr(fieldStart, i - fieldStart));
  *at = row.ended ? i + kRowEnd.size() : i;
  return row;
}

}  // namespace

std::string TextFromTextMode(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::string TableRowsOfUser(std::string_view table, std::string_view user) {
  if (table.substr(0, kByteOrderMark.size()) != kByteOrderMark) return std::string(table);
  size_t at = kByteOrderMark.size();
  const Row header = ReadRow(table, &at);
  std::optional<size_t> userColumn;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    if (header.fields[i] == "User") userColumn = i;
  }
  if (!userColumn) return std::string(table.substr(at));
  const std::string userField = CsvField(user);
  std::string rows;
  while (at < table.size()) {
    const Row row = ReadRow(table, &at);
    for (size_t i = 0; i < row.fields.size(); ++i) {
      if (i > 0) rows += ',';
      rows += i == *userColumn ? std::string_view(userField) : row.fields[i];
    }
    if (row.ended) rows += kRowEnd;
  }
  return rows;
}

std::string LinesLedBy(std::string_view text, std::string_view lead) {
  std::string led;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    led += lead;
    led += text.substr(start, next - start);
    start = next;
  }
  return led;
}
