/*
 * Passes text to the borrowed target, which must outlive the printer: Printf ends in Print and so
 * in WriteText, while WriteBytes skips the console conversion.
 */
#include "common/stream_printer.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void StreamPrinter::Print(std::string_view text) { WriteText(target_, text); }

void StreamPrinter::Printf(const char* format, ...) {
  char local[512];
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // Formatting a long line takes a second pass, and the first uses up its list.
  va_copy(again, arguments);
  const int length = std::vsnprintf(local, sizeof local, format, arguments);
  va_end(arguments);
  if (length >= 0 && static_cast<size_t>(length) < sizeof local) {
    Print({local, static_cast<size_t>(length)});
  } else if (length >= 0) {
    // A longer line (a long profile or display name) gets a buffer of its own.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    // Drops the terminator that vsnprintf needed room for, so that no NUL is printed.
    text.pop_back();
    Print(text);
  }
  va_end(again);
}

void StreamPrinter::WriteBytes(std::string_view bytes) { target_.WriteBytes(bytes); }

void StreamPrinter::UseBinary() { target_.UseBinary(); }
