// A standard stream that keeps what is written to it, as a file would: not a console, so the text
// arrives as its bytes, with no line-end translation. The views' tests write through a printer
// over it instead of capturing the process's own standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/standard_stream.h"
#include "common/stream_printer.h"

class CapturedStream final : public StreamTarget {
 public:
  bool IsConsole() override { return false; }
  bool WriteCharacters(std::wstring_view) override { return false; }
  void WriteBytes(std::string_view text) override {
    bytes.append(text);
    writes.push_back(text.size());
  }
  void UseBinary() override { binary = true; }

  std::string bytes;
  std::vector<size_t> writes;  // the size of each write, in order
  bool binary = false;
};

// A printer over a captured stream.
struct CapturedPrinter {
  CapturedStream stream;
  StreamPrinter printer{stream};
};
