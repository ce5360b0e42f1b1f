#include "app/user_session_platform.h"

#include <windows.h>
#include <userenv.h>
#include <wtsapi32.h>

#include <algorithm>
#include <new>
#include <vector>

#include "app/file_bytes.h"
#include "app/process_token_user.h"
#include "common/platform_slot.h"
#include "common/unique_library.h"
#include "common/unique_handle.h"
#include "common/unique_resource.h"
#include "loader/provider_module_path.h"

namespace {

// A DLL from the system's own folder, never one beside this program or in the current folder;
// its own imports are taken from there too.
UniqueLibrary SystemLibrary(const wchar_t* name) {
  return UniqueLibrary(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
}

// What WTSEnumerateSessionsW and WTSQuerySessionInformationW hand out, given back with the
// module's WTSFreeMemory.
template <class T>
struct WtsMemoryTraits {
  using Value = T*;
  static Value Empty() { return nullptr; }
  void Close(Value memory) const { freeMemory(memory); }
  decltype(&WTSFreeMemory) freeMemory = nullptr;
};
template <class T>
using WtsMemory = UniqueResource<WtsMemoryTraits<T>>;

// An environment block of CreateEnvironmentBlock, given back with userenv's DestroyEnvironmentBlock.
struct EnvironmentTraits {
  using Value = void*;
  static Value Empty() { return nullptr; }
  void Close(Value block) const { destroy(block); }
  decltype(&DestroyEnvironmentBlock) destroy = nullptr;
};
using EnvironmentBlock = UniqueResource<EnvironmentTraits>;

struct AttributeListTraits {
  using Value = LPPROC_THREAD_ATTRIBUTE_LIST;
  static Value Empty() { return nullptr; }
  static void Close(Value list) { DeleteProcThreadAttributeList(list); }
};
using AttributeList = UniqueResource<AttributeListTraits>;

// Where the interactive user's windows and console would be: a process of the user's started on
// the system account's own desktop could not even start.
wchar_t kUsersDesktop[] = L"winsta0\\default";

SessionState StateOf(WTS_CONNECTSTATE_CLASS state) {
  if (state == WTSActive) return SessionState::kActive;
  if (state == WTSDisconnected) return SessionState::kDisconnected;
  return SessionState::kOther;
}

std::wstring SessionText(decltype(&WTSQuerySessionInformationW) query, decltype(&WTSFreeMemory) freeMemory,
                         unsigned long session, WTS_INFO_CLASS what) {
  WtsMemory<wchar_t> text(WtsMemoryTraits<wchar_t>{.freeMemory = freeMemory});
  DWORD bytes = 0;
  if (!query(WTS_CURRENT_SERVER_HANDLE, session, what, text.Out(), &bytes) || !text) return {};
  return text.get();
}

// Reads a pipe to its end into `bytes`; what no longer fits in memory is read and dropped, so
// that the writer never waits.
void ReadToEnd(HANDLE pipe, std::string& bytes) {
  char buffer[4096];
  DWORD read = 0;
  bool room = true;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    if (!room) continue;
    try {
      bytes.append(buffer, read);
    } catch (const std::bad_alloc&) {
      room = false;
    }
  }
}

struct PipeReading {
  HANDLE pipe;
  std::string* bytes;
};

DWORD WINAPI ReadPipeThread(void* parameter) {
  const auto* reading = static_cast<PipeReading*>(parameter);
  ReadToEnd(reading->pipe, *reading->bytes);
  return 0;
}

// A pipe whose write end the child inherits and whose read end stays in this process.
bool ChildWritePipe(UniqueHandle& read, UniqueHandle& write) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
  read = UniqueHandle(readEnd);
  write = UniqueHandle(writeEnd);
  return SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0) != FALSE;
}

UserRun Failed(UserRunStep step, unsigned long error) {
  UserRun run;
  run.failedStep = step;
  run.error = error != 0 ? error : ERROR_GEN_FAILURE;
  return run;
}

class WindowsUserSessionPlatform final : public UserSessionPlatform {
 public:
  bool RunsAsSystemAccount() override {
    const ProcessTokenUser user;
    return user.Sid() != nullptr && IsWellKnownSid(user.Sid(), WinLocalSystemSid);
  }

  void ConfineLibrarySearch() override {
    // Looked up: a system without the call has no such search to narrow.
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    const auto set = Export<SetDirectories>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (set != nullptr) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }

  SessionList Sessions() override {
    SessionList list;
    const UniqueLibrary wts = SystemLibrary(L"wtsapi32.dll");
    if (!wts) return {{}, GetLastError()};
    const auto enumerate = Export<decltype(&WTSEnumerateSessionsW)>(wts.get(), "WTSEnumerateSessionsW");
    const auto query =
        Export<decltype(&WTSQuerySessionInformationW)>(wts.get(), "WTSQuerySessionInformationW");
    const auto freeMemory = Export<decltype(&WTSFreeMemory)>(wts.get(), "WTSFreeMemory");
    if (enumerate == nullptr || query == nullptr || freeMemory == nullptr) return {{}, ERROR_PROC_NOT_FOUND};
    WtsMemory<WTS_SESSION_INFOW> sessions(WtsMemoryTraits<WTS_SESSION_INFOW>{.freeMemory = freeMemory});
    DWORD count = 0;
    if (!enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, sessions.Out(), &count)) return {{}, GetLastError()};
    for (DWORD i = 0; i < count && sessions; ++i) {
      const WTS_SESSION_INFOW& session = sessions.get()[i];
      UserSession entry{session.SessionId, StateOf(session.State), {}};
      const std::wstring user = SessionText(query, freeMemory, session.SessionId, WTSUserName);
      if (!user.empty()) {
        const std::wstring domain = SessionText(query, freeMemory, session.SessionId, WTSDomainName);
        entry.user = domain.empty() ? user : domain + L"\\" + user;
      }
      list.sessions.push_back(std::move(entry));
    }
    return list;
  }

  std::wstring RunningProgramPath() override { return ModuleFilePath(nullptr).value_or(std::wstring()); }

  bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                     unsigned long size) override {
    return ReadFileBytesAt(path, offset, buffer, size);
  }

  UserRun RunAsSessionUser(unsigned long session, const std::wstring& program,
                           const std::wstring& commandLine) override {
    // One DLL at a time: wtsapi32 for the token, then userenv for the environment.
    UniqueHandle token;
    {
      const UniqueLibrary wts = SystemLibrary(L"wtsapi32.dll");
      if (!wts) return Failed(UserRunStep::kToken, GetLastError());
      const auto queryToken = Export<decltype(&WTSQueryUserToken)>(wts.get(), "WTSQueryUserToken");
      if (queryToken == nullptr) return Failed(UserRunStep::kToken, ERROR_PROC_NOT_FOUND);
      if (!queryToken(session, token.Out()) || !token) return Failed(UserRunStep::kToken, GetLastError());
    }
    const UniqueLibrary userenv = SystemLibrary(L"userenv.dll");
    if (!userenv) return Failed(UserRunStep::kEnvironment, GetLastError());
    const auto create = Export<decltype(&CreateEnvironmentBlock)>(userenv.get(), "CreateEnvironmentBlock");
    const auto destroy = Export<decltype(&DestroyEnvironmentBlock)>(userenv.get(), "DestroyEnvironmentBlock");
    if (create == nullptr || destroy == nullptr)
      return Failed(UserRunStep::kEnvironment, ERROR_PROC_NOT_FOUND);
    // The user's own environment, none of this process's.
    EnvironmentBlock environment(EnvironmentTraits{.destroy = destroy});
    if (!create(environment.Out(), token.get(), FALSE) || !environment) {
      return Failed(UserRunStep::kEnvironment, GetLastError());
    }
    return Start(token.get(), environment.get(), program, commandLine);
  }

 private:
  static UserRun Start(HANDLE token, void* environment, const std::wstring& program,
                       const std::wstring& commandLine) {
    UniqueHandle outputRead, outputWrite, errorsRead, errorsWrite;
    if (!ChildWritePipe(outputRead, outputWrite) || !ChildWritePipe(errorsRead, errorsWrite)) {
      return Failed(UserRunStep::kStart, GetLastError());
    }
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    UniqueHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, 0, nullptr));
    if (!input) return Failed(UserRunStep::kStart, GetLastError());

    // The child inherits these three handles and no other of this process's.
    HANDLE inherited[] = {input.get(), outputWrite.get(), errorsWrite.get()};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> listBytes(size);
    const auto bytes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
    if (size == 0 || !InitializeProcThreadAttributeList(bytes, 1, 0, &size)) {
      return Failed(UserRunStep::kStart, GetLastError());
    }
    const AttributeList list(bytes);
    if (!UpdateProcThreadAttribute(list.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof inherited, nullptr, nullptr)) {
      return Failed(UserRunStep::kStart, GetLastError());
    }

    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = outputWrite.get();
    startup.StartupInfo.hStdError = errorsWrite.get();
    startup.StartupInfo.lpDesktop = kUsersDesktop;
    startup.lpAttributeList = list.get();
    // The run starts in this program's folder, which its users can read.
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);
    std::vector<wchar_t> line(commandLine.c_str(), commandLine.c_str() + commandLine.size() + 1);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessAsUserW(token, program.c_str(), line.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                              environment, folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo,
                              &started)) {
      return Failed(UserRunStep::kStart, GetLastError());
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    // Only the child holds the write ends now: its end (and its own children's) ends the reads.
    input.reset();
    outputWrite.reset();
    errorsWrite.reset();

    UserRun run;
    PipeReading errors{errorsRead.get(), &run.errors};
    const UniqueHandle reader(CreateThread(nullptr, 0, ReadPipeThread, &errors, 0, nullptr));
    ReadToEnd(outputRead.get(), run.output);
    if (reader) {
      WaitForSingleObject(reader.get(), INFINITE);
    } else {
      ReadToEnd(errorsRead.get(), run.errors);
    }
    DWORD status = 1;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &status)) {
      status = 1;
    }
    run.exitStatus = status;
    return run;
  }
};

constinit WindowsUserSessionPlatform windowsPlatform;
constinit PlatformSlot<UserSessionPlatform> platform(&windowsPlatform);

}  // namespace

UserSessionPlatform& CurrentUserSessionPlatform() { return platform.Current(); }

UserSessionPlatform* InstallUserSessionPlatform(UserSessionPlatform* replacement) {
  return platform.Install(replacement);
}
