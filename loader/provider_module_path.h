// The file of the provider module that a bind would take, found without loading any: the
// provider module already loaded, else the mail client's registration (installer component,
// "DllPathEx", "DllPath") in the registry view of this process's bitness and, where that names
// none, in the other view. The system directory's "mapi32.dll" is never named: it always has
// this process's bitness.
#pragma once

#include "loader/provider_search.h"

// The module's path, or none when neither the process nor either view names one.
CandidatePath FindProviderModulePath();

// The file of a loaded module (null: this program's), or none when its name does not fit (a name
// cut short would name another file).
CandidatePath ModuleFilePath(HMODULE module);
