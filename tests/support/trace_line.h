// Appends a line to the file named by an environment variable, for test DLLs that leave a trace
// of being loaded. Does nothing when the variable is unset or names no file that can be opened.
#pragma once

#include <windows.h>

#include "common/unique_handle.h"

inline void AppendTraceLine(const wchar_t* variable, const char* bytes, DWORD count) {
  wchar_t trace[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(variable, trace, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  UniqueHandle file(CreateFileW(trace, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  SetFilePointer(file.get(), 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file.get(), bytes, count, &written, nullptr);
  WriteFile(file.get(), "\r\n", 2, &written, nullptr);
}
