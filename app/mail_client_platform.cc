#include "app/mail_client_platform.h"

#include <tlhelp32.h>

#include "common/platform_slot.h"
#include "common/unique_handle.h"

namespace {

class WindowsMailClientPlatform final : public MailClientPlatform {
 public:
  std::optional<std::vector<RunningProcess>> RunningProcesses() override {
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::nullopt;
    std::vector<RunningProcess> processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
      processes.push_back({entry.th32ProcessID, entry.szExeFile});
    }
    return processes;
  }

  std::optional<DWORD> OwnSession() override { return SessionOf(GetCurrentProcessId()); }

  std::optional<DWORD> SessionOf(DWORD processId) override {
    DWORD session = 0;
    if (!ProcessIdToSessionId(processId, &session)) return std::nullopt;
    return session;
  }
};

constinit WindowsMailClientPlatform windowsPlatform;
constinit PlatformSlot<MailClientPlatform> platform(&windowsPlatform);

}  // namespace

MailClientPlatform& CurrentMailClientPlatform() { return platform.Current(); }

MailClientPlatform* InstallMailClientPlatform(MailClientPlatform* replacement) {
  return platform.Install(replacement);
}
