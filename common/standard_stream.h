// The platform seam of the standard streams. A console shows bytes in its own code page (the OEM
// one), while the tool's names and values are text in the ANSI code page; so a stream that is a
// console is written with the text's characters, and a file or a pipe with the bytes as they are.
#pragma once

#include <string>
#include <string_view>

// What a standard stream is written through.
class StreamTarget {
 public:
  // True when the stream is a console.
  virtual bool IsConsole() = 0;
  // Writes characters to the console; false when nothing could be written.
  virtual bool WriteCharacters(std::wstring_view text) = 0;
  // Writes the bytes as they are.
  virtual void WriteBytes(std::string_view bytes) = 0;
  // Turns the stream's line-end translation off; a stream without one ignores it.
  virtual void UseBinary() {}

 protected:
  ~StreamTarget() = default;
};

// Writes the text: to a console as its characters (a byte that does not convert as U+FFFD), else
// (and where the console takes nothing) as its bytes.
void WriteText(StreamTarget& target, std::string_view text);

// The process's standard output and standard error; each is asked once whether it is a console.
StreamTarget& StandardOutput();
StreamTarget& StandardError();
