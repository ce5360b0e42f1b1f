#include "app/process_token_user.h"

#include "common/unique_handle.h"

ProcessTokenUser::ProcessTokenUser() {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Out())) return;
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size < sizeof(TOKEN_USER)) return;
  // Allocated by new, so aligned for the record's pointer.
  record_.resize(size);
  if (!GetTokenInformation(token.get(), TokenUser, record_.data(), size, &size)) record_.clear();
}

PSID ProcessTokenUser::Sid() const {
  if (record_.empty()) return nullptr;
  return reinterpret_cast<const TOKEN_USER*>(record_.data())->User.Sid;
}
