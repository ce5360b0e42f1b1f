// Questions about the process's own memory, asked before a pointer that comes from an object of
// unknown layout is followed.
#pragma once

#include <cstddef>

// True when every byte of [address, address + size) is committed memory that can be read.
bool IsReadableMemory(const void* address, size_t size);

// True when address lies in executable memory of a loaded module's image.
bool IsModuleCode(const void* address);
