// Starting a program as a test or a benchmark does: its standard streams are handles of the
// caller's that it inherits; waiting for it and reading what it wrote are the caller's.
#pragma once

#include <windows.h>

#include <string>

#include "common/unique_handle.h"

struct StandardHandles {
  HANDLE input;
  HANDLE output;
  HANDLE error;
};

// A file (or "NUL") opened so that a child can inherit it.
UniqueHandle OpenInheritable(const wchar_t* path, DWORD access, DWORD disposition);

// Starts commandLine (its first word names the program) and returns its process, empty when it
// could not be started. environment: a block in the command line's width, null for this
// process's own; directory: null for this process's own. The narrow form reaches the child byte
// for byte as a user would type it.
UniqueHandle StartProcess(const std::string& commandLine, const StandardHandles& handles,
                          const char* environment = nullptr, const char* directory = nullptr);
UniqueHandle StartProcess(const std::wstring& commandLine, const StandardHandles& handles,
                          const wchar_t* environment = nullptr, const wchar_t* directory = nullptr);
