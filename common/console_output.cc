/*
 * Formats a line into a stack buffer, or a heap buffer when it is too long, and hands it to
 * WriteText in one piece; WriteOutput bypasses that path and goes straight to stdout.
 */
#include "common/console_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>

#include "common/standard_stream.h"
#include "common/unique_resource.h"

namespace {

struct HeapTextTraits {
  using Value = char*;
  static Value Empty() { return nullptr; }
  static void Close(Value text) { std::free(text); }
};
using HeapText = UniqueResource<HeapTextTraits>;

}  // namespace

void PrintOutput(const char* format, ...) {
  char local[512];
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // The first vsnprintf uses up its argument list, so a second pass needs this copy.
  va_copy(again, arguments);
  const int length = std::vsnprintf(local, sizeof local, format, arguments);
  va_end(arguments);
  // The length excludes the terminator: 511 characters still fit, 512 take the heap. A negative
  // length, a formatting error, prints nothing.
  if (length >= 0 && static_cast<size_t>(length) < sizeof local) {
    WriteText(StandardOutput(), {local, static_cast<size_t>(length)});
  } else if (length >= 0) {
    // A longer line (a long profile or display name) gets a buffer of its own.
    if (const HeapText text(static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1))); text) {
      std::vsnprintf(text.get(), static_cast<size_t>(length) + 1, format, again);
      WriteText(StandardOutput(), {text.get(), static_cast<size_t>(length)});
    }
  }
  va_end(again);
}

void WriteOutput(const char* bytes, size_t size) { std::fwrite(bytes, 1, size, stdout); }

void UseBinaryOutput() {
  // Bytes still buffered must leave under the old translation mode.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}
