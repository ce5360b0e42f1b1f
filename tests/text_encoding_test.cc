// The text conversions: bytes of a code page to UTF-16, with U+FFFD for what does not convert, and
// UTF-16 to UTF-8 with every character kept.
#include "common/text_encoding.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// UTF-16 code units spelled one by one, so that unpaired surrogates can be written.
std::wstring Units(std::initializer_list<unsigned> units) {
  std::wstring text;
  // Each value becomes one wchar_t, 16 bits wide on Windows, so a value above 0xFFFF would lose
  // its upper bits; a character beyond that is given as its two surrogates.
  for (const unsigned unit : units) text += static_cast<wchar_t>(unit);
  return text;
}

// The `what` text becomes the last part of the test's name, so it has to be unique within its
// table and made of letters, digits and underscores. `bytes` is a std::string so that a NUL can
// sit inside it.
struct CodePageCase {
  const char* what;
  unsigned codePage;
  std::string bytes;
  std::wstring expected;
};

class CodePageBytes : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageBytes, BecomeTheirCharactersOrTheReplacement) {
  const CodePageCase& c = GetParam();
  EXPECT_EQ(WideFromCodePage(c.bytes, c.codePage), c.expected);
}

// A byte that cannot be converted costs only itself, and the byte after it is read afresh: 0x93
// before a comma gives U+FFFD and leaves the comma, and 0x85 0x40 gives U+FFFD and then "@". A
// lead byte that swallowed its neighbour would lose a delimiter or a line end.
const CodePageCase kCodePageCases[] = {
    {"Empty", 932, "", L""},
    {"AsciiWithANul", 932, std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    {"ShiftJisDoubleBytes", 932, "\x93\xfa\x96\x7b", L"\u65E5\u672C"},
    {"ShiftJisHalfWidthKatakana", 932, "\xB1\xB2", L"\uFF71\uFF72"},
    {"ShiftJisLeadByteAtTheEnd", 932, "ab\x93", L"ab\uFFFD"},
    {"ShiftJisLeadByteBeforeADelimiter", 932, "\x93,x", L"\uFFFD,x"},
    {"ShiftJisLeadByteBeforeALineEnd", 932, "\x93\r\n", L"\uFFFD\r\n"},
    {"ShiftJisUnassignedPairWithAnAsciiTrail", 932, "\x85\x40", L"\uFFFD@"},
    {"ShiftJisLeadByteBeforeAByteThatTrailsNothing", 932, "\x81\xFDz", L"\uFFFDz"},
    {"ShiftJisBadBytesAmongGoodOnes", 932, "\x93\xfa\x93,\x96\x7b", L"\u65E5\uFFFD,\u672C"},
    {"Cyrillic", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", L"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"GreekByteThatTheCodePageLeavesOut", 1253, "\xC1\xAA\xC2", L"\u0391\uFFFD\u0392"},
    {"WesternEuropean", 1252, "J\xFCrgen \x80", L"J\u00FCrgen \u20AC"},
};

INSTANTIATE_TEST_SUITE_P(TextEncoding, CodePageBytes, testing::ValuesIn(kCodePageCases),
                         [](const testing::TestParamInfo<CodePageCase>& info) { return info.param.what; });

struct WideCase {
  const char* what;
  std::wstring text;
  std::string expected;
};

class WideText : public testing::TestWithParam<WideCase> {};

TEST_P(WideText, BecomesUtf8) {
  const WideCase& c = GetParam();
  EXPECT_EQ(Utf8FromWide(c.text), c.expected);
}

// A surrogate pair joins into one four-byte character: 0xD83D 0xDE00 is 0x10000 + 0x3D * 0x400 +
// 0x200 = 0x1F600, hence F0 9F 98 80. Each unpaired half becomes EF BF BD. The "b" stands in a
// literal of its own because the hex escape before it would take it as a further digit.
const WideCase kWideCases[] = {
    {"Empty", L"", ""},
    {"Ascii", L"mail.example.com", "mail.example.com"},
    {"Nul", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
    {"TwoByteBounds", Units({0x80, 0xE9, 0x7FF}), "\xC2\x80\xC3\xA9\xDF\xBF"},
    {"ThreeByteBounds", Units({0x800, 0xFFFD, 0xFFFF}), "\xE0\xA0\x80\xEF\xBF\xBD\xEF\xBF\xBF"},
    {"BasicPlane", L"Snow \u2603 \u65E5\u672C", "Snow \xE2\x98\x83 \xE6\x97\xA5\xE6\x9C\xAC"},
    {"SurrogatePairs", Units({0xD800, 0xDC00, 0xD83D, 0xDE00, 0xDBFF, 0xDFFF}),
     "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
    {"HighSurrogateAtTheEnd", Units({'a', 0xD83D}), "a\xEF\xBF\xBD"},
    {"HighSurrogateBeforeAnotherCharacter", Units({0xD83D, 'b'}),
     "\xEF\xBF\xBD"
     "b"},
    {"LowSurrogateAlone", Units({'a', 0xDE00, 'b'}),
     "a\xEF\xBF\xBD"
     "b"},
    {"TwoHighSurrogatesThenALow", Units({0xD83D, 0xD83D, 0xDE00}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    {"PairInTheWrongOrder", Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

INSTANTIATE_TEST_SUITE_P(TextEncoding, WideText, testing::ValuesIn(kWideCases),
                         [](const testing::TestParamInfo<WideCase>& info) { return info.param.what; });

// A name of every byte 0x01-0xFF.
std::string EveryByte() {
  std::string text;
  // The counter is an int because an unsigned char could never exceed 0xFF, and the loop would not
  // end.
  for (int byte = 0x01; byte <= 0xFF; ++byte) text += static_cast<char>(byte);
  return text;
}

// The ANSI conversions are those of the process's ANSI code page.
TEST(TextEncoding, AnsiIsTheProcesssCodePage) {
  const std::string bytes = EveryByte();
  EXPECT_EQ(WideFromAnsi(bytes), WideFromCodePage(bytes, GetACP()));
  EXPECT_EQ(Utf8FromAnsi(bytes), Utf8FromWide(WideFromCodePage(bytes, GetACP())));
  EXPECT_EQ(WideFromAnsi(""), L"");
  EXPECT_EQ(Utf8FromAnsi(""), "");
  // The comparisons above hold under whatever code page the machine has; fixed bytes can be stated
  // only for a known one.
  if (GetACP() == 1252) {
    EXPECT_EQ(Utf8FromAnsi("J\xFCrgen \x80"), "J\xC3\xBCrgen \xE2\x82\xAC");
  }
}

// The loader's form: into a buffer of its own, terminated, or nothing where the text does not fit.
struct IntoCase {
  // `capacity` counts wide characters with the terminator included, so "abc" needs 4. `text` is
  // compared only where `converts` is true.
  const char* name;
  std::string bytes;
  size_t capacity;
  bool converts;
  std::wstring text;
};

const std::vector<IntoCase> kIntoCases = {
    {"Path", "C:\\Office\\olmapi32.dll", 260, true, L"C:\\Office\\olmapi32.dll"},
    {"Empty", "", 1, true, L""},
    {"ExactlyFitsWithItsTerminator", "abc", 4, true, L"abc"},
    {"OneCharacterTooLong", "abcd", 4, false, L""},
    {"NoRoomAtAll", "abc", 0, false, L""},
};

TEST(TextEncoding, WideFromAnsiIntoABufferFitsOrGivesNothing) {
  for (const IntoCase& c : kIntoCases) {
    SCOPED_TRACE(c.name);
    // At least 8 characters are allocated, so even capacity 0 comes with a real pointer. The "x"
    // filling exposes a missing terminator: "abc" at capacity 4 would then read back as
    // "abcxxxxx".
    std::wstring buffer(c.capacity < 8 ? 8 : c.capacity, L'x');
    const bool converted = WideFromAnsiInto(c.bytes, buffer.data(), c.capacity);
    EXPECT_EQ(converted, c.converts);
    if (converted) {
      EXPECT_EQ(std::wstring(buffer.c_str()), c.text);
    }
  }
  if (GetACP() == 1252) {
    wchar_t buffer[8] = {};
    ASSERT_TRUE(WideFromAnsiInto("Caf\xE9", buffer, 8));
    EXPECT_EQ(std::wstring(buffer), L"Caf\u00E9");
  }
  EXPECT_FALSE(WideFromAnsiInto("abc", nullptr, 8));
}

}  // namespace
