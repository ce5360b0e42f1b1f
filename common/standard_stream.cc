/*
 * Routes text by what the stream is: WriteText converts it to UTF-16 for a console, which
 * WriteConsoleW receives directly, and otherwise passes the bytes to the C runtime's buffered
 * FILE.
 */
#include "common/standard_stream.h"

#include <windows.h>

#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include "common/text_encoding.h"

namespace {

class StandardStreamTarget final : public StreamTarget {
 public:
  StandardStreamTarget(FILE* file, DWORD handleId) : file_(file), handleId_(handleId) {}

  // GetConsoleMode fails on a file or a pipe, which is the test here; the answer is kept, so a
  // later redirection of the handle goes unnoticed.
  bool IsConsole() override {
    if (!asked_) {
      asked_ = true;
      DWORD mode = 0;
      const HANDLE handle = GetStdHandle(handleId_);
      console_ =
          handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != FALSE;
    }
    return console_;
  }

  bool WriteCharacters(std::wstring_view text) override {
    // What the C runtime still holds goes first, so that the order stays as written.
    std::fflush(file_);
    const HANDLE handle = GetStdHandle(handleId_);
    bool wroteAny = false;
    while (!text.empty()) {
      // A console takes a bounded piece per call.
      const DWORD piece = static_cast<DWORD>(text.size() < 8192 ? text.size() : 8192);
      DWORD written = 0;
      // Once a piece is out, a failure still returns true, since WriteText answers false by
      // writing the whole text again as bytes. With 10000 characters, 8192 shown and the rest
      // refused, the start would appear twice.
      if (!WriteConsoleW(handle, text.data(), piece, &written, nullptr) || written == 0) return wroteAny;
      wroteAny = true;
      // Advances by what the console took, which may be less than the piece offered.
      text.remove_prefix(written);
    }
    return true;
  }

  void WriteBytes(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), file_); }

  void UseBinary() override {
    std::fflush(file_);
    _setmode(_fileno(file_), _O_BINARY);
  }

 private:
  FILE* file_;
  DWORD handleId_;
  bool asked_ = false;
  bool console_ = false;
};

}  // namespace

void WriteText(StreamTarget& target, std::string_view text) {
  if (text.empty()) return;
  if (target.IsConsole()) {
    if (target.WriteCharacters(WideFromAnsi(text))) return;
  }
  target.WriteBytes(text);
}

StreamTarget& StandardOutput() {
  static StandardStreamTarget target(stdout, STD_OUTPUT_HANDLE);
  return target;
}

StreamTarget& StandardError() {
  static StandardStreamTarget target(stderr, STD_ERROR_HANDLE);
  return target;
}
