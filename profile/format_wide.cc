#include "profile/format_wide.h"

#include <cstdarg>
#include <cstddef>
#include <vector>

// The runtime's own wide formatters, exported by msvcrt.dll. They are declared here under names
// of our own, bound to the import symbols, so that no C99 replacement of the compiler's headers
// stands in for them: a format means what it means in the Microsoft runtime. The symbol carries
// the platform's C prefix: "_" in a 32-bit build, none in a 64-bit one.
#define KORVANE_TEXT(x) #x
#define KORVANE_SYMBOL(prefix, name) KORVANE_TEXT(prefix) name
#define KORVANE_C_SYMBOL(name) KORVANE_SYMBOL(__USER_LABEL_PREFIX__, name)
extern "C" {
int __cdecl RuntimeCountWide(const wchar_t* format, va_list arguments)
    __asm__(KORVANE_C_SYMBOL("_vscwprintf"));
int __cdecl RuntimeFormatWide(wchar_t* buffer, size_t count, const wchar_t* format,
                              va_list arguments) __asm__(KORVANE_C_SYMBOL("_vsnwprintf"));
}
#undef KORVANE_C_SYMBOL
#undef KORVANE_SYMBOL
#undef KORVANE_TEXT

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
