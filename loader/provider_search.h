// Finds a provider module to load: the registration of the mail client "Microsoft Outlook"
// (HKLM "Software\Clients\Mail": installer component, "DllPathEx", "DllPath"), then
// "mapi32.dll" in the system directory. Reads the registry only; prints nothing.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "loader/unique_hmodule.h"

// A candidate module path; none where a route names no module. An empty path is a candidate.
using CandidatePath = std::optional<std::wstring>;

// The routes, in the order in which they are tried.
enum class Route {
  InstallerComponent,  // the client's installer component path
  DllPathEx,           // the client's value "DllPathEx"
  DllPath,             // the client's value "DllPath"
  SystemDirectory,     // "mapi32.dll" in the system directory
};

// The first candidate that loads, holding the load's reference, and where `route` is not null
// the route that named it; empty when none does, or when memory runs out on the way (the
// forwarding entry points call it, where nothing may throw). A full path loads with its own
// folder searched first, so the provider's companions come from there.
UniqueHModule LoadFirstCandidate(Route* route = nullptr) noexcept;

// The first candidate of the client's registration alone (installer component, "DllPathEx",
// "DllPath"), read in the registry view `view` (0: this process's own, KEY_WOW64_32KEY or
// KEY_WOW64_64KEY); none when it names none. Loads no candidate.
CandidatePath FirstClientCandidate(REGSAM view);
