/*
 * Builds a command line by quoting the program and its arguments with the same function, and
 * splits one by copying the strings of CommandLineToArgvW into a vector before the array is freed.
 */
#include "testing/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "common/unique_resource.h"

namespace {

// The argument array of CommandLineToArgvW, given back with LocalFree.
struct ArgumentArrayTraits {
  using Value = wchar_t**;
  static Value Empty() { return nullptr; }
  static void Close(Value arguments) { LocalFree(arguments); }
};
using UniqueArgumentArray = UniqueResource<ArgumentArrayTraits>;

}  // namespace

std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return JoinCommandLine(all);
}

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine) {
  int count = 0;
  const UniqueArgumentArray arguments(CommandLineToArgvW(commandLine, &count));
  // A failed split gives null, and count is then not used.
  if (!arguments) return {};
  return std::vector<std::wstring>(arguments.get(), arguments.get() + count);
}
