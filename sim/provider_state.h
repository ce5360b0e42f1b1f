// The provider's state for one process: whether it is started, the store it read at the start,
// whether the store has changed since, and how often each faultable call has been made.
// The provider serves one thread, like the programs that use it.
#pragma once

#include <windows.h>

#include <string>

#include "sim/store.h"

// Starts the provider (the first MAPIInitialize): reads SIMPROVIDER_STORE and the store it
// names. False with a message when the store cannot be read.
bool StartProvider(std::string* error);
// Stops it (the last MAPIUninitialize) and writes the store back if it changed.
void StopProvider();
bool ProviderStarted();
// Counts of MAPIInitialize calls not yet matched by MAPIUninitialize.
int& InitializeCount();

Store& TheStore();
// Marks the store as changed; it is written back when the last object is released and when
// the provider stops.
void MarkStoreChanged();
void WriteBackIfChanged();

// Counts this call and returns the fault that applies to this occurrence of it, if any.
const Fault* NextFault(const char* call);
// The code a fault answers with: its result, or the default for its kind of answer.
HRESULT FaultResult(const Fault& fault);
// Whether a faulted call is still carried out (and hands out its object, if it has one).
bool FaultPerforms(const Fault& fault);
