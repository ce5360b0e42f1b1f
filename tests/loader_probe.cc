// loader_probe: runs the loader's real path in a fresh process and prints what it found.
//
//   loader_probe            calls MAPIInitialize(null) through its forwarding entry point and
//                           prints, one per line: "generation before: N", "MAPIInitialize:
//                           0x%08X", "generation after: N", "module: <path>" (or "module:
//                           none").
//   loader_probe plain [file]
//                           only loads "mapi32.dll" (or the file given) with LoadLibraryW and
//                           prints "plain: <path>" (or "plain: none"): what a load in the
//                           standard search order would pick up here.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "loader/provider_binding.h"
#include "messaging/functions.h"

namespace {

void PrintModule(const char* label, HMODULE module) {
  char path[MAX_PATH] = {};
  if (module != nullptr && GetModuleFileNameA(module, path, MAX_PATH) > 0) {
    std::printf("%s: %s\n", label, path);
  } else {
    std::printf("%s: none\n", label);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "plain") == 0) {
    PrintModule("plain", argc > 2 ? LoadLibraryA(argv[2]) : LoadLibraryW(L"mapi32.dll"));
    return 0;
  }
  std::printf("generation before: %lu\n", static_cast<unsigned long>(BindingGeneration));
  HRESULT hr = MAPIInitialize(nullptr);
  std::printf("MAPIInitialize: 0x%08X\n", static_cast<unsigned>(hr));
  std::printf("generation after: %lu\n", static_cast<unsigned long>(BindingGeneration));
  PrintModule("module", PeekProviderModule());
  std::fflush(stdout);
  return 0;
}
