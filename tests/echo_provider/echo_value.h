// The answer of the test provider's exports (tests/echo_provider): a value computed from the
// export's key and every byte of its arguments, so that a caller can tell that the right export
// was reached with the arguments unchanged and in their order.
#pragma once

#include <windows.h>

#include <cstdint>

struct EchoValue {
  uint32_t low;   // returned in EAX
  uint32_t high;  // returned in EDX (the high half of a FILETIME)
};

// FNV-1a over the key's bytes (without its terminator), then over the argument bytes as they lie
// on the stack (first argument first, each little-endian); the high half mixes the low half with
// the byte count.
inline EchoValue ComputeEchoValue(const char* key, const uint32_t* arguments, uint32_t argumentBytes) {
  uint32_t hash = 2166136261u;
  for (const char* p = key; *p != '\0'; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(arguments);
  for (uint32_t i = 0; i < argumentBytes; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return EchoValue{hash, hash * 0x9E3779B1u + argumentBytes};
}

// The provider's record of its last call, read through its export "EchoLastCall": the key of
// the export that ran, the value it computed, and how many calls it has answered.
struct EchoCall {
  const char* key;
  EchoValue value;
  uint32_t callCount;
};
using EchoLastCallFunction = void (*)(EchoCall* call);  // "EchoLastCall", cdecl
