// Captures what the code under test writes to the C runtime's standard output, as bytes: the
// stream's file descriptor is pointed at a temporary file while the capture lasts. The stream
// keeps its text mode, so "\n" arrives as "\r\n", as it does on a console or in a pipe.
#pragma once

#include <string>

#include "tests/support/text_mode_bytes.h"

class StdoutCapture {
 public:
  StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  ~StdoutCapture();

  // Ends the capture and returns the bytes written since it began.
  std::string Finish();

 private:
  int savedDescriptor_ = -1;
  std::string path_;
};
