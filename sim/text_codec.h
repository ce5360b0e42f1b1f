// The store's text conventions. A narrow string of the ANSI code page (profile and service
// names, PT_STRING8 values) is written as JSON text whose code points U+0000..U+00FF each stand
// for one byte, so that any byte sequence can be written exactly. Binary values and UIDs are
// hexadecimal digits; tags and result codes are hexadecimal numbers with an optional "0x".
#pragma once

#include <windows.h>

#include <string>

// UTF-8 JSON text to bytes; false when a code point is above U+00FF or the text is no UTF-8.
bool BytesFromText(const std::string& utf8, std::string* bytes);
std::string TextFromBytes(const std::string& bytes);

// Upper-case hexadecimal digits of the bytes, no prefix.
std::string HexBytes(const BYTE* bytes, size_t count);
// Bytes between double quotes; control bytes, DEL, '"' and '\' are written as \xNN.
std::string Quoted(const std::string& bytes);

// Hexadecimal digits (either case, even count) to bytes.
bool BytesFromHex(const std::string& hex, std::string* bytes);
std::string HexFromBytes(const std::string& bytes);

// "0x8004010F" or "8004010f": one to eight hexadecimal digits.
bool NumberFromHex(const std::string& text, ULONG* value);

// UTF-8 to UTF-16; false for invalid UTF-8.
bool WideFromUtf8(const std::string& utf8, std::wstring* wide);
// UTF-16 to UTF-8; false for invalid UTF-16 (a lone surrogate).
bool Utf8FromWide(const std::wstring& wide, std::string* utf8);
