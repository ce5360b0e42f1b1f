// Reads bytes of a file without loading it: the real call behind the seams that tell a build of
// this tool from any other file.
#pragma once

#include <string>

// `size` bytes of the file from `offset`; false when the file cannot be opened or read that far.
bool ReadFileBytesAt(const std::wstring& path, unsigned long offset, void* buffer, unsigned long size);
