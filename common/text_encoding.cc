#include "common/text_encoding.h"

#include <windows.h>

#include <climits>

namespace {

constexpr wchar_t kReplacement = L'\uFFFD';

// The characters of the bytes read strictly (with output null: their count), or 0 when any byte
// does not convert or they do not fit.
int ConvertStrictly(std::string_view bytes, unsigned codePage, wchar_t* output, int capacity) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return 0;
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                             output, capacity);
}

// The bytes converted strictly, appended to the text; false (the text unchanged) when any byte
// does not convert.
bool AppendStrictly(std::wstring& text, std::string_view bytes, unsigned codePage) {
  const int length = ConvertStrictly(bytes, codePage, nullptr, 0);
  if (length <= 0) return false;
  const size_t start = text.size();
  text.resize(start + static_cast<size_t>(length));
  if (ConvertStrictly(bytes, codePage, text.data() + start, length) != length) {
    text.resize(start);
    return false;
  }
  return true;
}

}  // namespace

std::wstring WideFromCodePage(std::string_view bytes, unsigned codePage) {
  std::wstring text;
  if (bytes.empty() || AppendStrictly(text, bytes, codePage)) return text;
  // Character by character: one byte, or a lead byte and its trail byte.
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto byte = static_cast<BYTE>(bytes.front());
    const size_t piece = bytes.size() > 1 && IsDBCSLeadByteEx(codePage, byte) ? 2 : 1;
    if (AppendStrictly(text, bytes.substr(0, piece), codePage)) {
      bytes.remove_prefix(piece);
      continue;
    }
    text += kReplacement;
    // A trail byte that is ASCII is read again on its own: a lead byte before a line end or a
    // delimiter does not swallow it.
    const bool asciiTrail = piece == 2 && static_cast<BYTE>(bytes[1]) < 0x80;
    bytes.remove_prefix(asciiTrail ? 1 : piece);
  }
  return text;
}

std::wstring WideFromAnsi(std::string_view bytes) { return WideFromCodePage(bytes, CP_ACP); }

bool WideFromAnsiInto(std::string_view bytes, wchar_t* output, size_t capacity) {
  if (output == nullptr || capacity == 0) return false;
  if (bytes.empty()) {
    output[0] = L'\0';
    return true;
  }
  const int room = capacity - 1 > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(capacity - 1);
  const int length = ConvertStrictly(bytes, CP_ACP, output, room);
  if (length <= 0) return false;
  output[length] = L'\0';
  return true;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t point = static_cast<char16_t>(text[i]);
    const char32_t next = i + 1 < text.size() ? static_cast<char16_t>(text[i + 1]) : 0;
    if (point >= 0xD800 && point <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    } else if (point >= 0xD800 && point <= 0xDFFF) {
      point = kReplacement;
    }
    if (point < 0x80) {
      bytes += static_cast<char>(point);
    } else if (point < 0x800) {
      bytes += static_cast<char>(0xC0 | (point >> 6));
      bytes += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      bytes += static_cast<char>(0xE0 | (point >> 12));
      bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (point >> 18));
      bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return bytes;
}

std::string AnsiFromWide(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string Utf8FromAnsi(std::string_view bytes) { return Utf8FromWide(WideFromAnsi(bytes)); }
