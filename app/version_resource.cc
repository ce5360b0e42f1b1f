#include "app/version_resource.h"

#include <windows.h>
#include <winver.h>

#include <cstring>

namespace {

// The fixed part's file version in a version resource's bytes; none when they hold no fixed part.
std::optional<VersionNumber> VersionInResource(const void* bytes, unsigned long size) {
  if (bytes == nullptr) return std::nullopt;
  const auto* data = static_cast<const unsigned char*>(bytes);
  // The fixed part follows the block's header and key, on a 32-bit boundary, and begins with its
  // signature.
  for (unsigned long offset = 0; offset + sizeof(VS_FIXEDFILEINFO) <= size; offset += 4) {
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, data + offset, sizeof fixed);
    if (fixed.dwSignature != VS_FFI_SIGNATURE) continue;
    return VersionNumber{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                         HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<VersionNumber> ReadOwnVersion() {
  // A module's resources live as long as the module: nothing to give back.
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (found == nullptr) return std::nullopt;
  const HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return std::nullopt;
  return VersionInResource(LockResource(loaded), SizeofResource(nullptr, found));
}
