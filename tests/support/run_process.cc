/*
 * Starts a child process with its standard output and error on two pipes and collects both until
 * they close. The environment block is built first, because the child receives it at creation. The
 * order of the handle steps matters: the parent gives up its write ends before reading, and waits
 * for the process only after both pipes are drained.
 */
#include "tests/support/run_process.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "common/unique_handle.h"
#include "testing/process_start.h"

namespace {

// Ends when the read fails, which is also how a pipe reports that its last write end was closed.
void ReadAll(HANDLE pipe, std::string* into) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into->append(buffer, got);
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// This process's environment with the overrides applied, as a block for CreateProcessA.
std::string EnvironmentBlock(const EnvironmentOverrides& overrides) {
  std::vector<std::string> entries;
  // The narrow block is exported as GetEnvironmentStrings; UNICODE maps that name to the wide one.
#undef GetEnvironmentStrings
  if (char* block = GetEnvironmentStrings()) {
    // The block is a run of null-terminated entries closed by an empty one, so each step skips the
    // text and its null.
    for (const char* p = block; *p; p += std::char_traits<char>::length(p) + 1) entries.emplace_back(p);
    FreeEnvironmentStringsA(block);
  }
  for (const auto& [name, value] : overrides) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::string& e) {
                                   // The search starts at index 1 because Windows keeps per-drive
                                   // folders in entries like "=C:=C:\work", whose name itself
                                   // begins with "=".
                                   auto eq = e.find('=', 1);
                                   return eq != std::string::npos && SameName(e.substr(0, eq), name);
                                 }),
                  entries.end());
    if (!value.empty()) entries.push_back(name + "=" + value);
  }
  std::string result;
  for (const auto& e : entries) {
    result += e;
    result.push_back('\0');
  }
  // A second null closes the block: "A=1" and "B=2" become "A=1\0B=2\0\0".
  result.push_back('\0');
  return result;
}

}  // namespace

ProcessResult RunProcess(const std::string& commandLine, const EnvironmentOverrides& environment,
                         const std::string& workingDirectory) {
  ProcessResult result;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueHandle outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(outRead.Out(), outWrite.Out(), &inherit, 0)) return result;
  if (!CreatePipe(errRead.Out(), errWrite.Out(), &inherit, 0)) return result;
  // The pipes were created inheritable for the child's sake; the read ends stay with this process.
  SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);
  const UniqueHandle nul = OpenInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const std::string block = EnvironmentBlock(environment);
  const UniqueHandle process =
      StartProcess(commandLine, {nul.get(), outWrite.get(), errWrite.get()}, block.data(),
                   workingDirectory.empty() ? nullptr : workingDirectory.c_str());
  if (!process) return result;
  result.started = true;
  // While this process holds a write end, the pipe never reports its end and ReadAll would wait
  // forever.
  outWrite.reset();
  errWrite.reset();
  // Both pipes are read at once. Read one after the other, a child that filled the second pipe
  // would block on it while this process still waited for the first to close.
  std::thread errorReader(ReadAll, errRead.get(), &result.errors);
  ReadAll(outRead.get(), &result.output);
  errorReader.join();
  WaitForSingleObject(process.get(), INFINITE);
  GetExitCodeProcess(process.get(), &result.exitCode);
  return result;
}

std::string TestProgramDirectory() {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.find_last_of("\\/"));
}

std::string BuildDirectory() {
  std::string tests = TestProgramDirectory();
  // Drops the last path component: "C:\b\x86\tests" gives "C:\b\x86".
  return tests.substr(0, tests.find_last_of("\\/"));
}
