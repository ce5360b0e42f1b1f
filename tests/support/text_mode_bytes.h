// The bytes that text written through a text-mode stream becomes, as a program's standard
// output arrives: every "\n" as "\r\n".
#pragma once

#include <string>

inline std::string TextModeBytes(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}
