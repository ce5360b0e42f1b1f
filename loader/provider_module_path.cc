#include "loader/provider_module_path.h"

#include <cwchar>
#include <new>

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
  CandidatePath path(new (std::nothrow) wchar_t[kCapacity]);
  if (!path) return nullptr;
  const DWORD length = CurrentLoaderPlatform().GetModuleFileNameW(module, path.get(), kCapacity);
  if (length == 0 || length >= kCapacity) return nullptr;
  path[length] = L'\0';
  return path;
}

CandidatePath FindProviderModulePath() {
  if (UniqueHModule loaded = AcquireLoadedProvider()) return ModuleFilePath(loaded.get());
  if (CandidatePath own = FirstClientCandidate(0)) return own;
  return FirstClientCandidate(kOtherView);
}
