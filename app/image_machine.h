// The machine that a PE image is built for, read from its header's bytes without loading it: how
// a build of this tool, of either bitness, is told from any other file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "common/function_ref.h"

// Reads `size` bytes of the file from `offset` into `buffer`; false when it cannot read that far.
using FileBytesReader = FunctionRef<bool(unsigned long offset, void* buffer, unsigned long size)>;

// The machine field of the file's PE header; none for a file that cannot be read or is no PE image.
std::optional<std::uint16_t> ImageMachine(FileBytesReader read);

// The machine of this build's images, and of the other build's.
#if defined(_WIN64)
inline constexpr std::uint16_t kThisBuildMachine = IMAGE_FILE_MACHINE_AMD64;
inline constexpr std::uint16_t kOtherBuildMachine = IMAGE_FILE_MACHINE_I386;
#else
inline constexpr std::uint16_t kThisBuildMachine = IMAGE_FILE_MACHINE_I386;
inline constexpr std::uint16_t kOtherBuildMachine = IMAGE_FILE_MACHINE_AMD64;
#endif
