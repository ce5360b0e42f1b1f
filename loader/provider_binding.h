// The process-wide binding of the messaging provider module: the handle of the bound module and
// a counter of binds, so that a forwarding entry point can tell whether the export address it
// cached still belongs to the current binding.
#pragma once

#include <windows.h>

#include "loader/unique_hmodule.h"

extern "C" {
// The bound provider module, null while none is bound. While non-null it owns one counted
// reference to the module. Written only by interlocked exchange, read by plain loads (the
// forwarding entry points read it from assembly, under this C name).
extern HMODULE volatile ActiveProviderModule;

// Starts at 1 and rises by one, interlocked, at every bind with a module, also a bind that
// loses to the module already bound. Never lowered or reset; wraps silently; only ever
// compared for equality. A forwarding entry point's stamp starts at 0, so it never matches
// before that entry point's first resolution.
extern volatile ULONG BindingGeneration;
}

// The current content of ActiveProviderModule (one plain read); never searches, never binds.
inline HMODULE PeekProviderModule() { return ActiveProviderModule; }

// The bound module; when none is bound, first binds "olmapi32.dll" or "msmapi32.dll" if the
// process has one loaded, else the first candidate of a provider search that loads. Null when
// nothing can be found, and then nothing is bound and BindingGeneration keeps its value.
HMODULE ResolveProviderModule();

// Takes over the one reference that `module` carries. With a module: installs it if nothing is
// bound (otherwise the bound module stays and the newcomer's reference is given back) and raises
// BindingGeneration by one either way. Empty: the release path, which unbinds the bound module,
// frees its reference and leaves BindingGeneration as it is.
void BindProviderModule(UniqueHModule module);

// Unbinds and frees the bound module, if there is one; otherwise does nothing.
void ReleaseProviderModule();

// The module named `fileName` if it is already loaded in the process, with its reference count
// raised (GetModuleHandleExW with flags 0); empty when it is not loaded. Loads nothing.
UniqueHModule AcquireLoadedModule(const wchar_t* fileName);

// Stores `value` into the pointer-sized `slot` with one interlocked exchange and returns the
// slot's previous content.
HMODULE ExchangeModuleSlot(HMODULE volatile* slot, HMODULE value);
