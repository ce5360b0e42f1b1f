// The process's one bound provider module, and a count of binds by which a forwarding entry
// point tells whether its cached address is still current.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "loader/provider_search.h"
#include "loader/unique_hmodule.h"

extern "C" {
// Null while none is bound, else owns one reference. Written by interlocked compare-and-
// exchange; the thunks read it, under this C name.
extern HMODULE volatile ActiveProviderModule;

// 1 at start, one more at every bind with a module (also one that loses); only compared for
// equality. An entry point's stamp starts at 0, so it matches only once resolved.
extern volatile ULONG BindingGeneration;
}

// ActiveProviderModule, read once; never binds.
inline HMODULE PeekProviderModule() { return ActiveProviderModule; }

// The bound module, binding one first if none is: "olmapi32.dll" or "msmapi32.dll" if loaded,
// else a provider search's. Null, and nothing changed, when none is found.
HMODULE ResolveProviderModule();

// Binds `module` unless one is bound (then gives its reference back) and raises
// BindingGeneration; empty: nothing. A binding lasts the process. `route`: the search's route
// that named it; none for a module that was loaded already.
void BindProviderModule(UniqueHModule module, std::optional<Route> route = std::nullopt);

// What stands behind the messaging functions, as far as a run needs to know before it starts.
enum class MailClientFinding {
  kFound,              // a module of a mail client, with MAPIInitialize
  kNoneRegistered,     // no module bound but the system directory's, or none at all
  kWithoutInitialize,  // the bound module exports no MAPIInitialize
};

struct MailClient {
  MailClientFinding finding = MailClientFinding::kNoneRegistered;
  std::wstring path;  // kWithoutInitialize: the bound module's file (empty where it cannot be read)
};

// The mail client, binding a module first if none is; loads nothing more, calls nothing of it.
MailClient FindMailClient();

// A new reference to the module `fileName` if it is loaded already; loads nothing.
UniqueHModule AcquireLoadedModule(const wchar_t* fileName);

// A new reference to a provider module that is loaded already, "olmapi32.dll" first, then
// "msmapi32.dll"; empty when neither is.
UniqueHModule AcquireLoadedProvider();
