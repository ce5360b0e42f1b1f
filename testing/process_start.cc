/*
 * Starts a child process with three given standard handles, in a narrow and a wide form that share
 * one template. Overloads of Create pick the Windows function by character type, so Start holds
 * the single copy of the setup and the retry. The caller gets the process handle; the thread
 * handle is closed before returning.
 */
#include "testing/process_start.h"

#include <type_traits>
#include <vector>

namespace {

BOOL Create(char* line, const char* environment, const char* directory, STARTUPINFOA* startup,
            PROCESS_INFORMATION* created) {
  return CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, 0, const_cast<char*>(environment), directory,
                        startup, created);
}

BOOL Create(wchar_t* line, const wchar_t* environment, const wchar_t* directory, STARTUPINFOW* startup,
            PROCESS_INFORMATION* created) {
  // The flag tells Windows that the block is UTF-16; without it a wide block would be read as ANSI
  // text.
  return CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        const_cast<wchar_t*>(environment), directory, startup, created);
}

template <class Char>
UniqueHandle Start(const std::basic_string<Char>& commandLine, const StandardHandles& handles,
                   const Char* environment, const Char* directory) {
  std::conditional_t<std::is_same_v<Char, char>, STARTUPINFOA, STARTUPINFOW> startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles below are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles.input;
  startup.hStdOutput = handles.output;
  startup.hStdError = handles.error;
  // A writable, null-terminated copy, because CreateProcessW may change the command line in place.
  std::vector<Char> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  PROCESS_INFORMATION created{};
  // Under load, Wine now and then fails to start a process with ERROR_INTERNAL_ERROR before
  // any of its code runs; such a start is tried again.
  for (int attempt = 0;; ++attempt) {
    if (Create(line.data(), environment, directory, &startup, &created)) break;
    // Attempts 0 to 4 make five tries with four pauses of 100 ms; other errors end the loop at
    // once.
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 4) return UniqueHandle();
    Sleep(100);
  }
  const UniqueHandle thread(created.hThread);
  return UniqueHandle(created.hProcess);
}

}  // namespace

UniqueHandle OpenInheritable(const wchar_t* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return UniqueHandle(CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

UniqueHandle StartProcess(const std::string& commandLine, const StandardHandles& handles,
                          const char* environment, const char* directory) {
  return Start(commandLine, handles, environment, directory);
}

UniqueHandle StartProcess(const std::wstring& commandLine, const StandardHandles& handles,
                          const wchar_t* environment, const wchar_t* directory) {
  return Start(commandLine, handles, environment, directory);
}
