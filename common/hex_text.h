// A 32-bit value as the tool, its logs and its tests spell it: "0x" and eight upper-case digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string Hex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}
