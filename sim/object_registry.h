// The provider's live messaging objects: each gets a number for this run (1, 2, ... in the order
// made, shared with nothing else) and its kind, so that the journal can name it and tell, at
// the end, which objects the caller did not release.
#pragma once

#include <cstddef>
#include <string>

unsigned RegisterObject(const void* object, const char* kind);
// Calls the handler given to WhenNoObjectIsLeft when this was the last live object.
void UnregisterObject(const void* object);
// The one handler of the layer above for the moment the last live object goes.
void WhenNoObjectIsLeft(void (*handler)());
// True when object is a live object of the given kind.
bool IsLiveObject(const void* object, const char* kind);
size_t LiveObjectCount();
// Keeps a released object's memory until the module is unloaded, so that a call made on it
// after its last release is journalled instead of running on freed memory.
void RetireObject(void* object, void (*destroy)(void*));
void DestroyRetiredObjects();
// The live objects as "IProfAdmin#1,IMAPITable#2", in the order made.
std::string LiveObjectList();
