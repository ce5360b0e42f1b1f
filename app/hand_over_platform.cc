#include "app/hand_over_platform.h"

#include <windows.h>

#include <vector>

#include "app/file_bytes.h"
#include "common/platform_slot.h"
#include "common/unique_handle.h"
#include "loader/provider_module_path.h"

namespace {

// Set in the environment of a handed-over run only.
constexpr wchar_t kHandedOverMark[] = L"KORVANE_HANDED_OVER";

// A standard handle as the child gets it: an inheritable copy, whether or not this process's
// own handle is inheritable, which is left as it is. Where there is none, or it cannot be copied
// (a console's own handles on older systems, which reach the child anyway), the handle itself.
struct ChildStandardHandle {
  explicit ChildStandardHandle(DWORD which) : handle(GetStdHandle(which)) {
    HANDLE inheritable = nullptr;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &inheritable, 0, TRUE,
                        DUPLICATE_SAME_ACCESS)) {
      copy = UniqueHandle(inheritable);
      handle = inheritable;
    }
  }
  HANDLE handle;
  UniqueHandle copy;  // closed when the hand-over returns
};

// While the child runs, a Ctrl+C or Ctrl+Break reaches both processes: the child decides, and
// this one goes on waiting, to pass the child's status on. A handler, unlike the ignoring of
// Ctrl+C, is not inherited by the child; installed before the child starts, it leaves no moment
// in which a key press ends this process and leaves the child running.
BOOL WINAPI LeaveTheEventToTheChild(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

class WindowsHandOverPlatform final : public HandOverPlatform {
 public:
  std::wstring RunningProgramPath() override { return ModuleFilePath(nullptr).value_or(std::wstring()); }

  std::wstring ProviderModulePath() override { return FindProviderModulePath().value_or(std::wstring()); }

  bool FileExists(const std::wstring& path) override {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                     unsigned long size) override {
    return ReadFileBytesAt(path, offset, buffer, size);
  }

  bool TakeHandedOverMark() override {
    wchar_t value[8];
    // Only presence counts: the "1" that RunMarked sets gives length 1, and a value too long for
    // the buffer gives the size it needs, which is not 0 either.
    const DWORD length = GetEnvironmentVariableW(kHandedOverMark, value, sizeof value / sizeof value[0]);
    if (length == 0) return false;
    SetEnvironmentVariableW(kHandedOverMark, nullptr);
    return true;
  }

  std::optional<unsigned long> RunMarked(const std::wstring& program,
                                         const std::wstring& commandLine) override {
    std::vector<wchar_t> line(commandLine.c_str(), commandLine.c_str() + commandLine.size() + 1);
    const ChildStandardHandle input(STD_INPUT_HANDLE);
    const ChildStandardHandle output(STD_OUTPUT_HANDLE);
    const ChildStandardHandle error(STD_ERROR_HANDLE);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle;
    startup.hStdOutput = output.handle;
    startup.hStdError = error.handle;
    PROCESS_INFORMATION started = {};
    SetConsoleCtrlHandler(LeaveTheEventToTheChild, TRUE);
    // The child inherits the mark; this process, which only waits for it, takes it back at once.
    SetEnvironmentVariableW(kHandedOverMark, L"1");
    const BOOL created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &started);
    SetEnvironmentVariableW(kHandedOverMark, nullptr);
    if (!created) {
      // This build goes on with the run, as if no hand-over had been tried.
      SetConsoleCtrlHandler(LeaveTheEventToTheChild, FALSE);
      return std::nullopt;
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    DWORD status = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &status)) {
      return 1;
    }
    return status;
  }
};

// Both objects are initialised at compile time, so the slot is usable whatever the order in which
// other static objects are constructed.
constinit WindowsHandOverPlatform windowsPlatform;
constinit PlatformSlot<HandOverPlatform> platform(&windowsPlatform);

}  // namespace

HandOverPlatform& CurrentHandOverPlatform() { return platform.Current(); }

HandOverPlatform* InstallHandOverPlatform(HandOverPlatform* replacement) {
  return platform.Install(replacement);
}
