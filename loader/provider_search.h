// Finds a provider module to load: the registration of the mail client "Microsoft Outlook"
// (HKLM "Software\Clients\Mail": installer component, "DllPathEx", "DllPath"), then
// "mapi32.dll" in the system directory. Reads the registry only; prints nothing.
#pragma once

#include <windows.h>

#include <memory>

#include "loader/unique_hmodule.h"

// A candidate module path: a terminated wide string owned by whoever receives it.
using CandidatePath = std::unique_ptr<wchar_t[]>;

// Process-wide preferences, false at start; the tool never sets them, the tests do. Client only:
// never the system directory; system only (wins): nothing else.
void SetClientProviderOnly(bool value);
void SetSystemProviderOnly(bool value);

// The first candidate that loads, holding the load's reference; empty when none does. A full
// path loads with its own folder searched first, so the provider's companions come from there.
UniqueHModule LoadFirstCandidate();

// The first candidate of the client's registration alone (installer component, "DllPathEx",
// "DllPath"), read in the registry view `view` (0: this process's own, KEY_WOW64_32KEY or
// KEY_WOW64_64KEY); null when it names none. Loads no candidate; ignores the preferences.
CandidatePath FirstClientCandidate(REGSAM view);
