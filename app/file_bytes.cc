#include "app/file_bytes.h"

#include <windows.h>

#include "common/unique_handle.h"

bool ReadFileBytesAt(const std::wstring& path, unsigned long offset, void* buffer, unsigned long size) {
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER position;
  position.QuadPart = offset;
  if (!SetFilePointerEx(file.get(), position, nullptr, FILE_BEGIN)) return false;
  DWORD read = 0;
  return ReadFile(file.get(), buffer, size, &read, nullptr) && read == size;
}
