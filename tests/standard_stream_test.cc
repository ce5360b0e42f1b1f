// The seam of the standard streams: a console is written with the characters of the ANSI code
// page that the bytes stand for, a file or a pipe with the bytes themselves.
#include "common/standard_stream.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/fakes/stdout_capture.h"

namespace {

class FakeTarget final : public StreamTarget {
 public:
  FakeTarget(bool console, bool consoleWrites) : console_(console), consoleWrites_(consoleWrites) {}
  bool IsConsole() override { return console_; }
  bool WriteCharacters(std::wstring_view text) override {
    if (!consoleWrites_) return false;
    characters += text;
    return true;
  }
  void WriteBytes(std::string_view text) override { bytes += text; }

  std::wstring characters;
  std::string bytes;

 private:
  bool console_;
  bool consoleWrites_;
};

// A name of every byte 0x20-0xFF.
std::string EveryByte() {
  std::string text;
  for (int byte = 0x20; byte <= 0xFF; ++byte) text += static_cast<char>(byte);
  return text;
}

TEST(StandardStream, AConsoleGetsTheAnsiCodePagesCharacters) {
  const std::string text = EveryByte();
  FakeTarget console(true, true);
  WriteText(console, text);
  EXPECT_EQ(console.bytes, "");
  // The ANSI code page of the test's prefix has one byte per character; each comes back as the
  // byte it was, which the OEM code page or UTF-8 would not give.
  ASSERT_EQ(console.characters.size(), text.size());
  char back[256] = {};
  const int length =
      WideCharToMultiByte(CP_ACP, 0, console.characters.data(), static_cast<int>(console.characters.size()),
                          back, sizeof back, nullptr, nullptr);
  EXPECT_EQ(std::string(back, static_cast<size_t>(length)), text);
  for (size_t i = 0; i < 0x60; ++i) EXPECT_EQ(console.characters[i], static_cast<wchar_t>(0x20 + i)) << i;
  if (GetACP() == 1252) {
    EXPECT_EQ(console.characters[0x80 - 0x20], L'\u20AC');
    EXPECT_EQ(console.characters[0x9F - 0x20], L'\u0178');
    EXPECT_EQ(console.characters[0xE9 - 0x20], L'\u00E9');
    EXPECT_EQ(console.characters[0xFF - 0x20], L'\u00FF');
  }
}

TEST(StandardStream, AFileOrPipeGetsTheBytesAsTheyAre) {
  const std::string text = EveryByte() + "\n";
  FakeTarget file(false, true);
  WriteText(file, text);
  EXPECT_EQ(file.bytes, text);
  EXPECT_EQ(file.characters, L"");
}

TEST(StandardStream, AConsoleThatTakesNothingGetsTheBytes) {
  FakeTarget console(true, false);
  WriteText(console, "J\xFCrgen\n");
  EXPECT_EQ(console.bytes, "J\xFCrgen\n");
}

TEST(StandardStream, NothingIsWrittenForNoText) {
  FakeTarget console(true, true);
  WriteText(console, "");
  EXPECT_EQ(console.characters, L"");
  EXPECT_EQ(console.bytes, "");
}

// The test runner redirects both streams to files: the process's own targets are no consoles and
// write every byte unchanged.
TEST(StandardStream, RedirectedStandardStreamsAreNoConsoles) {
  EXPECT_FALSE(StandardOutput().IsConsole());
  EXPECT_FALSE(StandardError().IsConsole());
  StdoutCapture capture;
  WriteText(StandardOutput(), EveryByte());
  EXPECT_EQ(capture.Finish(), EveryByte());
}

}  // namespace
