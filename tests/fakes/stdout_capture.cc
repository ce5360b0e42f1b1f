/*
 * Redirects the descriptor under stdout to a temporary file and keeps a duplicate of the old one,
 * which Finish puts back.
 */
#include "tests/fakes/stdout_capture.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>
#include <iterator>

StdoutCapture::StdoutCapture() {
  char folder[MAX_PATH];
  char file[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, "out", 0, file);
  path_ = file;
  // Text buffered before the capture must still reach the old output.
  std::fflush(stdout);
  savedDescriptor_ = _dup(_fileno(stdout));
  // The descriptor brings its mode to the stream: text, as a console or pipe has by default.
  const int capture = _open(file, _O_WRONLY | _O_TRUNC | _O_TEXT);
  _dup2(capture, _fileno(stdout));
  _close(capture);
}

StdoutCapture::~StdoutCapture() { Finish(); }

std::string StdoutCapture::Finish() {
  // A second call, such as the destructor's after an explicit Finish, returns an empty string.
  if (savedDescriptor_ < 0) return {};
  std::fflush(stdout);
  _dup2(savedDescriptor_, _fileno(stdout));
  _close(savedDescriptor_);
  savedDescriptor_ = -1;
  // Binary mode keeps each "\r\n" as written.
  std::ifstream in(path_, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  DeleteFileA(path_.c_str());
  return bytes;
}
