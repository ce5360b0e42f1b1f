#include "app/format_wide.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <vector>

// The Microsoft runtime's own wide formatters (msvcrt.dll), as the toolchain's headers declare
// them: unlike the C99 printf that C++ mode brings, they read "%hs", "%ws" and "%I64d".
namespace {

// Formats into text of the given length (without its NUL), as the counting pass measured it.
std::wstring FormatMeasured(int length, const wchar_t* format, va_list arguments) {
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  _vsnwprintf(buffer.data(), buffer.size(), format, arguments);
  return std::wstring(buffer.data());
}

}  // namespace

std::wstring FormatWide(const wchar_t* format, ...) {
  if (format == nullptr) return {};
  va_list arguments;
  va_start(arguments, format);
  va_list counting;
  va_copy(counting, arguments);
  const int length = _vscwprintf(format, counting);
  va_end(counting);
  // An error of the counting pass means there is nothing to print, as an empty text does.
  std::wstring text = length > 0 ? FormatMeasured(length, format, arguments) : std::wstring();
  va_end(arguments);
  return text;
}
