// The answer of the test provider's exports (tests/echo_provider): a value computed from the
// export's key and every byte of its arguments, so that a caller can tell that the right export
// was reached with the arguments unchanged and in their order.
#pragma once

#include <windows.h>

#include <cstdint>

struct EchoValue {
  uint32_t low;   // returned in EAX (the low half of RAX on the 64-bit platform)
  uint32_t high;  // returned in EDX (the high half of RAX), the high half of a FILETIME
};

// FNV-1a over the key's bytes (without its terminator), then over the argument bytes as they lie
// on the stack (first argument first, each little-endian); the high half mixes the low half with
// the byte count. On the 64-bit platform every argument is one 8-byte slot, the first four
// taken from their registers (RCX, RDX, R8, R9), so the bytes are 8 per argument.
inline EchoValue ComputeEchoValue(const char* key, const void* arguments, uint32_t argumentBytes) {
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
#if defined(_WIN64)
  // The argument slots that were hashed, the first 16 of them: a 4-byte argument fills only the
  // low half of its slot, and the high half of a slot on the stack is whatever the caller left
  // there, so a test of a typed call checks what arrived against what it passed.
  uint32_t argumentCount;
  uint64_t arguments[16];
  // The low 8 bytes of XMM0-XMM3 as the export received them (not hashed: no entry point takes
  // a floating-point argument), to show that a forwarding entry point keeps them.
  uint64_t floatRegisters[4];
#endif
};
using EchoLastCallFunction = void (*)(EchoCall* call);  // "EchoLastCall", cdecl
