// A provider module that cannot load without its companion DLL (tests/loader_companion.cc),
// which it imports by name as an installed mail client's provider imports its own. Its
// MAPIInitialize answers with what the companion answers.
#include <windows.h>

extern "C" __declspec(dllimport) HRESULT CompanionAnswer();

extern "C" __declspec(dllexport) HRESULT WINAPI MAPIInitialize(LPVOID) { return CompanionAnswer(); }
