#include "app/hand_over_platform.h"

#include <windows.h>

#include <vector>

#include "common/platform_slot.h"
#include "common/unique_handle.h"
#include "loader/provider_module_path.h"

namespace {

// Set in the environment of a handed-over run only.
constexpr wchar_t kHandedOverMark[] = L"KORVANE_HANDED_OVER";

// The standard handle, made inheritable so that the child gets it (a console's own handles may
// refuse; they reach the child anyway).
HANDLE InheritedStandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

class WindowsHandOverPlatform final : public HandOverPlatform {
 public:
  std::wstring RunningProgramPath() override { return ModuleFilePath(nullptr).value_or(std::wstring()); }

  std::wstring ProviderModulePath() override { return FindProviderModulePath().value_or(std::wstring()); }

  bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                     unsigned long size) override {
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

  bool TakeHandedOverMark() override {
    wchar_t value[8];
    const DWORD length = GetEnvironmentVariableW(kHandedOverMark, value, sizeof value / sizeof value[0]);
    if (length == 0) return false;
    SetEnvironmentVariableW(kHandedOverMark, nullptr);
    return true;
  }

  std::optional<unsigned long> RunMarked(const std::wstring& program,
                                         const std::wstring& commandLine) override {
    std::vector<wchar_t> line(commandLine.c_str(), commandLine.c_str() + commandLine.size() + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritedStandardHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = InheritedStandardHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = InheritedStandardHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    // The child inherits the mark; this process, which only waits for it, takes it back at once.
    SetEnvironmentVariableW(kHandedOverMark, L"1");
    const BOOL created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &started);
    SetEnvironmentVariableW(kHandedOverMark, nullptr);
    if (!created) return std::nullopt;
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    // A Ctrl+C reaches both processes: the child decides, and this one waits to pass its status on.
    SetConsoleCtrlHandler(nullptr, TRUE);
    DWORD status = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &status)) {
      return 1;
    }
    return status;
  }
};

constinit WindowsHandOverPlatform windowsPlatform;
constinit PlatformSlot<HandOverPlatform> platform(&windowsPlatform);

}  // namespace

HandOverPlatform& CurrentHandOverPlatform() { return platform.Current(); }

HandOverPlatform* InstallHandOverPlatform(HandOverPlatform* replacement) {
  return platform.Install(replacement);
}
