#include "profile/format_wide.h"

#include <cstdarg>
#include <cstddef>
#include <vector>

// The runtime's own wide formatters, exported by msvcrt.dll. They are declared here under names
// of our own, bound to the import symbols, so that no C99 replacement of the compiler's headers
// stands in for them: a format means what it means in the Microsoft runtime.
extern "C" {
int __cdecl RuntimeCountWide(const wchar_t* format, va_list arguments) __asm__("__vscwprintf");
int __cdecl RuntimeFormatWide(wchar_t* buffer, size_t count, const wchar_t* format,
                              va_list arguments) __asm__("__vsnwprintf");
}

namespace {

// Formats into text of the given length (without its NUL), as the counting pass measured it.
std::wstring FormatMeasured(int length, const wchar_t* format, va_list arguments) {
  try {
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    RuntimeFormatWide(buffer.data(), buffer.size(), format, arguments);
    return std::wstring(buffer.data());
  } catch (...) {
    // Out of memory: nothing to print.
    return {};
  }
}

}  // namespace

std::wstring FormatWide(const wchar_t* format, ...) {
  if (format == nullptr) return {};
  va_list arguments;
  va_start(arguments, format);
  va_list counting;
  va_copy(counting, arguments);
  const int length = RuntimeCountWide(format, counting);
  va_end(counting);
  // An error of the counting pass means there is nothing to print, as an empty text does.
  std::wstring text = length > 0 ? FormatMeasured(length, format, arguments) : std::wstring();
  va_end(arguments);
  return text;
}
