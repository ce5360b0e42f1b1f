#include "app/csv_report.h"

#include <initializer_list>
#include <type_traits>

#include "app/property_value_text.h"
#include "common/hex_text.h"
#include "common/text_encoding.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Code(HRESULT code) { return Hex32(static_cast<std::uint32_t>(code)); }

// ",<field>", each field of the run's identity as the table holds it.
std::string IdentityFields(std::initializer_list<const std::string*> fields) {
  std::string text;
  for (const std::string* field : fields) {
    text += ',';
    text += CsvField(*field);
  }
  return text;
}

}  // namespace

std::string CsvField(std::string_view text) {
  // The ends are looked at only in a non-empty text, so an empty field stays bare. The text a"b
  // comes out as "a""b".
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back())));
  if (!quoted) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

CsvReport::CsvReport(StreamPrinter& out, const RunIdentity& identity)
    : out_(out),
      computer_(IdentityFields({&identity.computer})),
      user_(IdentityFields({&identity.user})),
      timeAndVersion_(IdentityFields({&identity.time, &identity.version})) {}

void CsvReport::Report(const RunEvent& event) {
  std::visit([this](const auto& e) { On(e); }, event);
}

template <class E>
void CsvReport::On(const E& e) {
  constexpr EventInfo info = InfoOf<E>();
  if constexpr (std::is_same_v<E, events::Banner>) {
    out_.WriteBytes(
        "\xEF\xBB\xBFProfile,Account,Tag,Outcome,Value,Code,Backup,Computer,User,Time,Version\r\n");
  } else if constexpr (info.scope != RowScope::kNone) {
    using namespace csv_columns;
    std::string profile;
    std::string account;
    std::string tag;
    if constexpr (info.scope == RowScope::kProfile) {
      profile = e.profile;
    } else if constexpr (info.scope == RowScope::kAccount) {
      profile = e.where.profile;
      account = e.where.account.value_or("");
      // A listing's row, which has no tag of the run, carries the listed property's.
      if (e.where.tag) tag = Hex32(*e.where.tag);
    }
    std::string value;
    if constexpr ((info.columns & kValue) != 0) {
      if (tag.empty() && e.value != nullptr) tag = Hex32(e.value->ulPropTag);
      value = PropertyValueUtf8(e.value);
    }
    if constexpr ((info.columns & kText) != 0) value = Utf8FromAnsi(e.text);
    std::string line = CsvField(Utf8FromAnsi(profile));
    line += ',';
    line += CsvField(Utf8FromAnsi(account));
    line += ',';
    line += CsvField(tag);
    line += ',';
    line += info.outcome;
    line += ',';
    line += CsvField(value);
    line += ',';
    if constexpr ((info.columns & kCode) != 0) line += Code(e.code);
    line += ',';
    if constexpr ((info.columns & kBackup) != 0) line += CsvField(Utf8FromAnsi(e.backup));
    line += computer_;
    if constexpr ((info.columns & kUser) != 0) {
      line += ',';
      line += CsvField(Utf8FromWide(e.user));
    } else {
      line += user_;
    }
    line += timeAndVersion_;
    line += "\r\n";
    out_.WriteBytes(line);
  }
}
