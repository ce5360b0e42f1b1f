/*
 * Converts between the byte strings held in memory and their text forms: one code point per byte,
 * hexadecimal digits, quoted bytes and UTF-16. Converters that can meet bad input return false for
 * it, and BytesFromText and BytesFromHex may then leave a partly filled output, so a caller uses
 * the output only after true.
 */
#include "sim/text_codec.h"

#include <cstdio>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool BytesFromText(const std::string& utf8, std::string* bytes) {
  bytes->clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes->push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // 0xC2 and 0xC3 lead the two-byte forms of U+0080 to U+00FF, so two bits of the lead and six
      // of the next byte make one byte: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      bytes->push_back(static_cast<char>(((c & 0x03) << 6) | (utf8[i + 1] & 0x3F)));
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

std::string TextFromBytes(const std::string& bytes) {
  std::string utf8;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else {
      // The reverse split: 0xE9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
      utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return utf8;
}

std::string HexBytes(const BYTE* bytes, size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 0xF]);
  }
  return text;
}

std::string Quoted(const std::string& bytes) {
  std::string text = "\"";
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      text += escape;
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  return text + "\"";
}

bool BytesFromHex(const std::string& hex, std::string* bytes) {
  // An odd count is refused before the output is cleared, so bytes keeps its old content then.
  if (hex.size() % 2) return false;
  bytes->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

std::string HexFromBytes(const std::string& bytes) {
  return HexBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

bool NumberFromHex(const std::string& text, ULONG* value) {
  // A bare "0x" is not longer than two characters, so it keeps start 0 and fails at the 'x'.
  size_t start = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
  size_t digits = text.size() - start;
  // Eight digits fill the 32 bits of a ULONG, so the loop cannot overflow.
  if (digits == 0 || digits > 8) return false;
  ULONG result = 0;
  for (size_t i = start; i < text.size(); ++i) {
    int d = HexDigit(text[i]);
    if (d < 0) return false;
    result = result * 16 + static_cast<ULONG>(d);
  }
  *value = result;
  return true;
}

bool Utf8FromWide(const std::wstring& wide, std::string* utf8) {
  utf8->clear();
  // The Windows call treats a length of zero as an error, so empty text is answered here.
  if (wide.empty()) return true;
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                              nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  utf8->resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), utf8->data(),
                      n, nullptr, nullptr);
  return true;
}

bool WideFromUtf8(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  if (utf8.empty()) return true;
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                              nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide->data(),
                      n);
  return true;
}
