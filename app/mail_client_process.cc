/*
 * Walks a snapshot of the running processes and stops at the first that has the client's image
 * name and runs in this process's session. A failed call gives the same answer as no client.
 */
#include "app/mail_client_process.h"

#include <tlhelp32.h>

#include "common/unique_handle.h"

namespace {

constexpr wchar_t kClientImage[] = L"OUTLOOK.EXE";

bool IsClientImage(const wchar_t* image) {
  // The ordinal comparison ignores case without regard to the user's locale; -1 marks both texts
  // as NUL-terminated.
  return CompareStringOrdinal(image, -1, kClientImage, -1, TRUE) == CSTR_EQUAL;
}

// Another user's processes (their sessions cannot be read) are not this user's client.
bool InSession(DWORD processId, DWORD session) {
  DWORD processSession = 0;
  return ProcessIdToSessionId(processId, &processSession) && processSession == session;
}

}  // namespace

std::optional<DWORD> FindMailClientProcess() {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) return std::nullopt;
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (IsClientImage(entry.szExeFile) && InSession(entry.th32ProcessID, session)) return entry.th32ProcessID;
  }
  return std::nullopt;
}
