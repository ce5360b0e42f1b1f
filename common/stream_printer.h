// The one way the tool writes to a standard stream: every byte of standard output (the text
// report, the CSV, the usage text, the version line) and of standard error goes through the
// stream's one printer, which main hands to whatever prints.
#pragma once

#include <string_view>

#include "common/standard_stream.h"

class StreamPrinter {
 public:
  explicit StreamPrinter(StreamTarget& target) : target_(target) {}
  StreamPrinter(const StreamPrinter&) = delete;
  StreamPrinter& operator=(const StreamPrinter&) = delete;

  // Text in the ANSI code page: on a console as its characters, else as its bytes.
  void Print(std::string_view text);
  // printf, the line written in one piece: this runtime's C99 printf takes the stream's lock once
  // per character, over tens of thousands of lines most of the tool's own time.
  void Printf(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  // The bytes as they are, also on a console (the CSV's).
  void WriteBytes(std::string_view bytes);
  // No line-end translation for the rest of the run, so the bytes written are the bytes that arrive.
  void UseBinary();

 private:
  StreamTarget& target_;
};
