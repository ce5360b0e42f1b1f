// FormatWide formats with the Microsoft runtime's meaning of each conversion, whatever C99
// formatter the compiler's headers would put in its place.
#include "app/format_wide.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatWideTest, ConversionsMeanWhatTheyMeanInTheMicrosoftRuntime) {
  EXPECT_EQ(FormatWide(L"%hs", "narrow"), L"narrow");
  EXPECT_EQ(FormatWide(L"%ws", L"wide \x263A"), L"wide \x263A");
  EXPECT_EQ(FormatWide(L"%I64d", -1234567890123LL), L"-1234567890123");
  EXPECT_EQ(FormatWide(L"%I64d", 9223372036854775807LL), L"9223372036854775807");
  EXPECT_EQ(FormatWide(L"%05I64d", 123LL), L"00123");
  EXPECT_EQ(FormatWide(L"%05I64d", -1LL), L"-0001");
  EXPECT_EQ(FormatWide(L"%05I64d", 123456789LL), L"123456789");
  EXPECT_EQ(FormatWide(L"%d|0x%X|0x%08X", -1, -1, 0x2A), L"-1|0xFFFFFFFF|0x0000002A");
  EXPECT_EQ(FormatWide(L"%f", 1.5), L"1.500000");
  EXPECT_EQ(FormatWide(L"%f", -0.25), L"-0.250000");
  // The 64-bit argument takes both of its halves off the argument list.
  EXPECT_EQ(FormatWide(L"%I64d %d", 4294967298LL, 7), L"4294967298 7");
}

TEST(FormatWideTest, NarrowBytesWidenToTheSameCodeUnitsInTheDefaultLocale) {
  std::string narrow;
  std::wstring wide;
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    narrow += static_cast<char>(byte);
    wide += static_cast<wchar_t>(byte);
  }
  EXPECT_EQ(FormatWide(L"%hs", narrow.c_str()), wide);
}

TEST(FormatWideTest, EmptyTextGivesAnEmptyString) {
  EXPECT_EQ(FormatWide(L"%hs", ""), L"");
  EXPECT_EQ(FormatWide(L"%ws", L""), L"");
  EXPECT_EQ(FormatWide(L""), L"");
  EXPECT_EQ(FormatWide(nullptr), L"");
}

TEST(FormatWideTest, LongTextIsNotCutShort) {
  const std::wstring text(5000, L'x');
  EXPECT_EQ(FormatWide(L"[%ws]", text.c_str()), L"[" + text + L"]");
}

}  // namespace
