// PropertyValueLines gives the tag line, the value line and the alternate value line by type.
// Each case compares the bytes.
#include "app/property_value_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/constants.h"

namespace {

std::string Printed(const SPropValue* value) { return PropertyValueLines(value); }

constexpr ULONG kId = 0x6600;

SPropValue Value(ULONG type) {
  SPropValue value{};
  value.ulPropTag = PROP_TAG(type, kId);
  return value;
}
SPropValue Short(short number) {
  SPropValue v = Value(PT_I2);
  v.Value.i = number;
  return v;
}
SPropValue Long(LONG number) {
  SPropValue v = Value(PT_LONG);
  v.Value.l = number;
  return v;
}
SPropValue Float(float number) {
  SPropValue v = Value(PT_R4);
  v.Value.flt = number;
  return v;
}
SPropValue Double(ULONG type, double number) {
  SPropValue v = Value(type);
  v.Value.dbl = number;
  return v;
}
SPropValue Currency(LONGLONG count) {
  SPropValue v = Value(PT_CURRENCY);
  v.Value.cur.int64 = count;
  return v;
}
SPropValue Large(LONGLONG number) {
  SPropValue v = Value(PT_I8);
  v.Value.li.QuadPart = number;
  return v;
}
SPropValue Error(LONG code) {
  SPropValue v = Value(PT_ERROR);
  v.Value.err = code;
  return v;
}
SPropValue Boolean(unsigned short flag) {
  SPropValue v = Value(PT_BOOLEAN);
  v.Value.b = flag;
  return v;
}
SPropValue Narrow(const char* text) {
  SPropValue v = Value(PT_STRING8);
  v.Value.lpszA = const_cast<LPSTR>(text);
  return v;
}
SPropValue Wide(const wchar_t* text) {
  SPropValue v = Value(PT_UNICODE);
  v.Value.lpszW = const_cast<LPWSTR>(text);
  return v;
}
SPropValue Binary(ULONG count) {
  SPropValue v = Value(PT_BINARY);
  v.Value.bin.cb = count;
  return v;
}

struct RenderingCase {
  const char* name;
  SPropValue value;
  std::string lines;  // as written; "\n" reaches the output as "\r\n"
};

std::string Tag(ULONG tag) {
  char line[64];
  std::snprintf(line, sizeof line, "\t\tProperty tag: 0x%08lX\n", tag);
  return line;
}
std::string Lines(ULONG type, const std::string& value, const std::string& alternate = "") {
  std::string lines = Tag(PROP_TAG(type, kId)) + "\t\tValue: " + value + "\n";
  if (!alternate.empty()) lines += "\t\tAlternate value: " + alternate + "\n";
  return lines;
}
std::string TagOnly(ULONG type) { return Tag(PROP_TAG(type, kId)); }

const std::vector<RenderingCase>& Cases() {
  static const std::vector<RenderingCase> cases = {
      // Short integers are sign-extended to 32 bits in both notations.
      {"I2 minus one", Short(-1), Lines(PT_I2, "-1", "0xFFFFFFFF")},
      {"I2 largest", Short(32767), Lines(PT_I2, "32767", "0x7FFF")},
      {"I2 smallest", Short(-32768), Lines(PT_I2, "-32768", "0xFFFF8000")},
      {"LONG 255", Long(255), Lines(PT_LONG, "255", "0xFF")},
      {"LONG minus one", Long(-1), Lines(PT_LONG, "-1", "0xFFFFFFFF")},
      {"LONG zero", Long(0), Lines(PT_LONG, "0", "0x0")},
      {"R4 one and a half", Float(1.5f), Lines(PT_R4, "1.500000")},
      {"R4 widened, not rounded to float digits", Float(0.1f), Lines(PT_R4, "0.100000")},
      {"DOUBLE", Double(PT_DOUBLE, -2.25), Lines(PT_DOUBLE, "-2.250000")},
      {"DOUBLE rounded to six decimals", Double(PT_DOUBLE, 3.14159265), Lines(PT_DOUBLE, "3.141593")},
      {"APPTIME", Double(PT_APPTIME, 45000.5), Lines(PT_APPTIME, "45000.500000")},
      // Currency: ten-thousandths, the point before the last four digits, hex halves high first.
      {"CURRENCY 0", Currency(0), Lines(PT_CURRENCY, "0.0000", "0x00000000:0x00000000")},
      {"CURRENCY 1", Currency(1), Lines(PT_CURRENCY, "0.0001", "0x00000000:0x00000001")},
      {"CURRENCY 123", Currency(123), Lines(PT_CURRENCY, "0.0123", "0x00000000:0x0000007B")},
      {"CURRENCY minus 1", Currency(-1), Lines(PT_CURRENCY, "-.0001", "0xFFFFFFFF:0xFFFFFFFF")},
      {"CURRENCY minus 123", Currency(-123), Lines(PT_CURRENCY, "-.0123", "0xFFFFFFFF:0xFFFFFF85")},
      {"CURRENCY one unit", Currency(10000), Lines(PT_CURRENCY, "1.0000", "0x00000000:0x00002710")},
      {"CURRENCY minus one unit", Currency(-10000), Lines(PT_CURRENCY, "-1.0000", "0xFFFFFFFF:0xFFFFD8F0")},
      {"CURRENCY whole units", Currency(123456789),
       Lines(PT_CURRENCY, "12345.6789", "0x00000000:0x075BCD15")},
      {"CURRENCY minus whole units", Currency(-12345678),
       Lines(PT_CURRENCY, "-1234.5678", "0xFFFFFFFF:0xFF439EB2")},
      {"CURRENCY above 32 bits", Currency(0x100000002LL),
       Lines(PT_CURRENCY, "429496.7298", "0x00000001:0x00000002")},
      {"ERROR eight upper-case digits", Error(static_cast<LONG>(0x8004010F)), Lines(PT_ERROR, "0x8004010F")},
      {"ERROR small code", Error(5), Lines(PT_ERROR, "0x00000005")},
      {"BOOLEAN false", Boolean(0), Lines(PT_BOOLEAN, "false")},
      {"BOOLEAN one", Boolean(1), Lines(PT_BOOLEAN, "true")},
      {"BOOLEAN high byte only", Boolean(0x0100), Lines(PT_BOOLEAN, "true")},
      {"OBJECT", Value(PT_OBJECT), Lines(PT_OBJECT, "object")},
      // I8 swaps the notations: hex halves as the value, decimal as the alternate.
      {"I8 one", Large(1), Lines(PT_I8, "0x00000000:0x00000001", "1")},
      {"I8 minus one", Large(-1), Lines(PT_I8, "0xFFFFFFFF:0xFFFFFFFF", "-1")},
      {"I8 both halves", Large(0x123456789ABCDEF0LL),
       Lines(PT_I8, "0x12345678:0x9ABCDEF0", "1311768467463790320")},
      {"STRING8", Narrow("Hello, world"), Lines(PT_STRING8, "Hello, world")},
      {"STRING8 bytes above 0x7F come out unchanged", Narrow("caf\xE9 \x80\xFF"),
       Lines(PT_STRING8, "caf\xE9 \x80\xFF")},
      {"STRING8 with a percent sign", Narrow("100% %s"), Lines(PT_STRING8, "100% %s")},
      {"STRING8 empty", Narrow(""), TagOnly(PT_STRING8)},
      {"UNICODE", Wide(L"Wide text"), Lines(PT_UNICODE, "Wide text")},
      {"UNICODE up to 0xFF is that byte", Wide(L"caf\x00E9\x00FF"), Lines(PT_UNICODE, "caf\xE9\xFF")},
      // A character that the narrow output cannot show is "?", and the line is still finished.
      {"UNICODE beyond 0xFF",
       Wide(L"A\x263A"
            L"B"),
       Lines(PT_UNICODE, "A?B")},
      {"UNICODE ends beyond 0xFF", Wide(L"x\x4E2D"), Lines(PT_UNICODE, "x?")},
      {"UNICODE surrogate pair", Wide(L"\xD83D\xDE00!"),
       Lines(PT_UNICODE,
             "?"
             "?!")},
      {"UNICODE empty", Wide(L""), TagOnly(PT_UNICODE)},
      {"BINARY sixteen bytes", Binary(16), Lines(PT_BINARY, "Size: 16 bytes")},
      {"BINARY empty", Binary(0), Lines(PT_BINARY, "Size: 0 bytes")},
      // Multi-valued and unknown types: the tag line alone.
      {"MV STRING8", Value(PT_STRING8 | MV_FLAG), TagOnly(PT_STRING8 | MV_FLAG)},
      {"MV LONG", Value(PT_LONG | MV_FLAG), TagOnly(PT_LONG | MV_FLAG)},
      {"UNSPECIFIED", Value(PT_UNSPECIFIED), TagOnly(PT_UNSPECIFIED)},
      {"NULL", Value(PT_NULL), TagOnly(PT_NULL)},
      {"SYSTIME", Value(PT_SYSTIME), TagOnly(PT_SYSTIME)},
      {"CLSID", Value(PT_CLSID), TagOnly(PT_CLSID)},
      {"type 0x0008", Value(0x0008), TagOnly(0x0008)},
      {"type 0x001D", Value(0x001D), TagOnly(0x001D)},
      {"type 0x0103", Value(0x0103), TagOnly(0x0103)},
  };
  return cases;
}

TEST(PropertyValueRenderingTest, PrintsTheLinesOfEachType) {
  for (const RenderingCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Printed(&c.value), c.lines);
  }
}

TEST(PropertyValueRenderingTest, TagLineShowsTheWholeTag) {
  SPropValue value = Long(7);
  value.ulPropTag = 0xFFFF0003;
  EXPECT_EQ(Printed(&value), "\t\tProperty tag: 0xFFFF0003\n\t\tValue: 7\n\t\tAlternate value: 0x7\n");
}

TEST(PropertyValueRenderingTest, NullPointerPrintsNothing) { EXPECT_EQ(Printed(nullptr), ""); }

}  // namespace
