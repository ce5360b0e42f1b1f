// The tool's text conversions: the ANSI code page's bytes to UTF-16, and UTF-16 to UTF-8. Every
// conversion gives a result: what does not convert becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

// The bytes read in the ANSI code page; a byte or byte sequence that does not convert (a lead byte
// without its trail byte, an invalid trail, a byte the code page does not define) becomes U+FFFD.
std::wstring WideFromAnsi(std::string_view bytes);

// The same for the code page given (WideFromAnsi with the ANSI code page), so that other code pages
// can be tested in a process whose ANSI code page is fixed.
std::wstring WideFromCodePage(std::string_view bytes, unsigned codePage);

// The bytes read strictly in the ANSI code page into `output`, `capacity` characters with the
// terminator: false, and nothing to be used, where a byte does not convert or the text does not
// fit. Allocates nothing, so that the loader can use it where nothing may throw.
bool WideFromAnsiInto(std::string_view bytes, wchar_t* output, size_t capacity);

// UTF-16 as UTF-8, every character kept (a surrogate pair as one four-byte sequence); an unpaired
// surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// UTF-16 in the ANSI code page, for the text that the tool prints; a character that the code page
// lacks becomes the code page's default character.
std::string AnsiFromWide(std::wstring_view text);

// The ANSI code page's bytes as UTF-8: WideFromAnsi, then Utf8FromWide.
std::string Utf8FromAnsi(std::string_view bytes);
