// The provider's state for one process, above everything else: whether it is started, how
// often MAPIInitialize has been called, where its store lives, and when the store is written
// back. The provider serves one thread, like the programs that use it.
#pragma once

#include <string>

// Starts the provider (the first MAPIInitialize): reads SIMPROVIDER_STORE and the store it
// names. False with a message when the store cannot be read.
bool StartProvider(std::string* error);
// Stops it (the last MAPIUninitialize).
void StopProvider();
bool ProviderStarted();
// Counts of MAPIInitialize calls not yet matched by MAPIUninitialize.
int& InitializeCount();
// The module is unloaded: a change that no stop has written yet is written now.
void UnloadProvider();
