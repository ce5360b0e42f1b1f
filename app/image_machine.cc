#include "app/image_machine.h"

#include <cstring>

std::optional<std::uint16_t> ImageMachine(FileBytesReader read) {
  unsigned char dos[64];
  if (!read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  std::uint32_t header = 0;
  std::memcpy(&header, dos + 0x3C, sizeof header);
  unsigned char signature[6];
  if (!read(header, signature, sizeof signature)) return std::nullopt;
  if (std::memcmp(signature, "PE\0\0", 4) != 0) return std::nullopt;
  return static_cast<std::uint16_t>(signature[4] | signature[5] << 8);
}
