#include "app/property_value_text.h"

#include <cstdio>
#include <string>

#include "common/hex_text.h"
#include "common/text_encoding.h"
#include "messaging/constants.h"
#include "app/format_wide.h"

namespace {

struct RenderedValue {
  std::wstring value;
  std::wstring alternate;
};

// A currency value counts ten-thousandths: at least five characters, with the point before the
// last four ("0.0123", "-.0001").
std::wstring CurrencyText(LONGLONG tenThousandths) {
  std::wstring text = FormatWide(L"%05I64d", tenThousandths);
  if (text.size() > 4) text.insert(text.size() - 4, L".");
  return text;
}

// The two halves of a 64-bit value, high first.
std::wstring HexHalves(LONG high, ULONG low) { return FormatWide(L"0x%08X:0x%08X", high, low); }

RenderedValue Render(const SPropValue& property) {
  const PropValueUnion& v = property.Value;
  switch (PROP_TYPE(property.ulPropTag)) {
    case PT_I2: {
      const int extended = v.i;
      return {FormatWide(L"%d", extended), FormatWide(L"0x%X", extended)};
    }
    case PT_LONG:
      return {FormatWide(L"%d", v.l), FormatWide(L"0x%X", v.l)};
    case PT_R4:
      return {FormatWide(L"%f", static_cast<double>(v.flt)), {}};
    case PT_DOUBLE:
      return {FormatWide(L"%f", v.dbl), {}};
    case PT_CURRENCY:
      return {CurrencyText(v.cur.int64), HexHalves(v.cur.Hi, v.cur.Lo)};
    case PT_APPTIME:
      return {FormatWide(L"%f", v.at), {}};
    case PT_ERROR:
      return {FormatWide(L"0x%08X", v.err), {}};
    case PT_BOOLEAN:
      return {v.b != 0 ? L"true" : L"false", {}};
    case PT_OBJECT:
      return {L"object", {}};
    case PT_I8:
      return {HexHalves(v.li.HighPart, v.li.LowPart), FormatWide(L"%I64d", v.li.QuadPart)};
    case PT_STRING8:
      return {FormatWide(L"%hs", v.lpszA), {}};
    case PT_UNICODE:
      return {FormatWide(L"%ws", v.lpszW), {}};
    case PT_BINARY:
      return {FormatWide(L"Size: %d bytes", v.bin.cb), {}};
    default:
      return {};
  }
}

// The narrow bytes of wide text in the runtime's default locale: a code unit from 0x00 to 0xFF
// is that byte, any other cannot be shown and becomes "?". The rest of the text is kept.
std::string NarrowForOutput(const std::wstring& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t unit : text) bytes.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
  return bytes;
}

}  // namespace

std::string PropertyValueText(const SPropValue* value) {
  if (value == nullptr || (PROP_TYPE(value->ulPropTag) & MV_FLAG)) return {};
  return NarrowForOutput(Render(*value).value);
}

std::string PropertyValueLines(const SPropValue* value) {
  if (value == nullptr) return {};
  std::string lines = "\t\tProperty tag: " + Hex32(value->ulPropTag) + "\n";
  if (PROP_TYPE(value->ulPropTag) & MV_FLAG) return lines;
  const RenderedValue rendered = Render(*value);
  if (!rendered.value.empty()) lines += "\t\tValue: " + NarrowForOutput(rendered.value) + "\n";
  if (!rendered.alternate.empty())
    lines += "\t\tAlternate value: " + NarrowForOutput(rendered.alternate) + "\n";
  return lines;
}

std::string PropertyValueUtf8(const SPropValue* value) {
  if (value == nullptr || (PROP_TYPE(value->ulPropTag) & MV_FLAG)) return {};
  if (PROP_TYPE(value->ulPropTag) == PT_UNICODE && value->Value.lpszW != nullptr) {
    return Utf8FromWide(value->Value.lpszW);
  }
  // Every other type's text is the ANSI code page's: the string's own bytes, or digits and words.
  return Utf8FromAnsi(PropertyValueText(value));
}
