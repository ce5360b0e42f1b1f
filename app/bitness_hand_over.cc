#include "app/bitness_hand_over.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/hand_over_platform.h"
#include "app/image_machine.h"
#include "common/command_line_quoting.h"
#include "common/text_encoding.h"

namespace {

#if defined(_WIN64)
constexpr wchar_t kOtherFileName[] = L"korvane.exe";
constexpr char kOtherBitness[] = "32-bit";
constexpr char kOtherBuild[] = "the 32-bit build korvane.exe";
#else
constexpr wchar_t kOtherFileName[] = L"korvane64.exe";
constexpr char kOtherBitness[] = "64-bit";
constexpr char kOtherBuild[] = "the 64-bit build korvane64.exe";
#endif

// The machine of the file's PE header, read through the platform.
std::optional<uint16_t> ImageMachine(HandOverPlatform& platform, const std::wstring& path) {
  return ::ImageMachine([&](unsigned long offset, void* buffer, unsigned long size) {
    return platform.ReadFileBytes(path, offset, buffer, size);
  });
}

// Paths compared as the file system does, without case.
bool IsSamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

HandOver HandOverToOtherBuild(int argumentCount, char* argumentVector[]) {
  HandOverPlatform& platform = CurrentHandOverPlatform();
  if (platform.TakeHandedOverMark()) return {};
  const std::wstring provider = platform.ProviderModulePath();
  if (provider.empty() || ImageMachine(platform, provider) != kOtherBuildMachine) return {};

  const HandOver notFound{std::nullopt, std::string(kOtherBuild) + " was not found beside this one", true};
  // The other exe is looked for in this exe's own folder only, never through PATH or the current
  // folder; and it must be the other build. In the build folders both are named korvane.exe: the
  // 64-bit one finds itself under the other's name, and the other build is not beside it.
  const std::wstring self = platform.RunningProgramPath();
  const size_t separator = self.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return notFound;
  const std::wstring other = self.substr(0, separator + 1) + kOtherFileName;
  if (IsSamePath(other, self) || !platform.FileExists(other)) return notFound;
  if (ImageMachine(platform, other) != kOtherBuildMachine) {
    return {std::nullopt,
            std::string(kOtherBuild) + " beside this one is not the " + kOtherBitness + " build of this tool",
            true};
  }

  // The child splits its command line back into this run's arguments.
  std::vector<std::wstring> arguments = {other};
  for (int i = 1; i < argumentCount; ++i) arguments.push_back(WideFromAnsi(argumentVector[i]));
  const std::optional<unsigned long> status = platform.RunMarked(other, JoinCommandLine(arguments));
  if (!status)
    return {std::nullopt, std::string(kOtherBuild) + " beside this one could not be started", true};
  return {static_cast<int>(*status), {}, true};
}
