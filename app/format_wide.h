// printf-style formatting into a wide string, with the Microsoft C runtime's meaning of every
// conversion ("%hs" a narrow string, "%ws" a wide string, "%I64d" a 64-bit integer).
#pragma once

#include <string>

// The formatted text; empty when the text is empty or cannot be formatted.
std::wstring FormatWide(const wchar_t* format, ...);
