#include "loader/provider_module_path.h"

#include <string>

#include "loader/loader_platform.h"
#include "loader/provider_binding.h"

namespace {

#if defined(_WIN64)
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

}  // namespace

CandidatePath ModuleFilePath(HMODULE module) {
  constexpr DWORD kCapacity = 32768;
  std::wstring path(kCapacity, L'\0');
  const DWORD length = CurrentLoaderPlatform().GetModuleFileNameW(module, path.data(), kCapacity);
  if (length == 0 || length >= kCapacity) return std::nullopt;
  path.resize(length);
  return path;
}

CandidatePath FindProviderModulePath() {
  if (UniqueHModule loaded = AcquireLoadedProvider()) return ModuleFilePath(loaded.get());
  if (CandidatePath own = FirstClientCandidate(0)) return own;
  return FirstClientCandidate(kOtherView);
}
