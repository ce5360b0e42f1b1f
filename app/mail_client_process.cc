#include "app/mail_client_process.h"

#include <string>
#include <vector>

#include "app/mail_client_platform.h"

namespace {

constexpr wchar_t kClientImage[] = L"OUTLOOK.EXE";

bool IsClientImage(const std::wstring& image) {
  return CompareStringOrdinal(image.c_str(), -1, kClientImage, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<DWORD> FindMailClientProcess() {
  MailClientPlatform& platform = CurrentMailClientPlatform();
  const std::optional<DWORD> session = platform.OwnSession();
  const std::optional<std::vector<RunningProcess>> processes = platform.RunningProcesses();
  if (!processes) return std::nullopt;
  for (const RunningProcess& process : *processes) {
    if (!IsClientImage(process.image)) continue;
    if (!session || platform.SessionOf(process.id) == session) return process.id;
  }
  return std::nullopt;
}
