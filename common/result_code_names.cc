/*
 * Maps result codes to names through one constant table, which is handed out whole as a span or
 * searched by code.
 */
#include "common/result_code_names.h"

namespace {

// These values exceed the largest positive HRESULT, and brace initialisation rejects a narrowing
// conversion, hence the cast: 0x8004010F becomes -2147221233 with the same 32 bits.
constexpr HRESULT Code(unsigned long value) { return static_cast<HRESULT>(value); }

// The published values; tests/messaging_layout_test.cc checks each against the toolchain's headers.
constexpr ResultCodeName kNames[] = {
    {"MAPI_E_NOT_FOUND", Code(0x8004010F)},
    {"MAPI_E_NO_ACCESS", Code(0x80070005)},
    {"MAPI_E_CALL_FAILED", Code(0x80004005)},
    {"MAPI_E_NOT_ENOUGH_MEMORY", Code(0x8007000E)},
    {"MAPI_E_INVALID_PARAMETER", Code(0x80070057)},
    {"MAPI_E_NOT_INITIALIZED", Code(0x80040605)},
    {"MAPI_E_NO_SUPPORT", Code(0x80040102)},
    {"MAPI_E_LOGON_FAILED", Code(0x80040111)},
    {"MAPI_E_UNKNOWN_FLAGS", Code(0x80040106)},
    {"MAPI_E_TOO_COMPLEX", Code(0x80040117)},
    {"MAPI_E_TABLE_TOO_BIG", Code(0x80040403)},
    {"MAPI_E_NETWORK_ERROR", Code(0x80040115)},
    {"MAPI_E_DISK_ERROR", Code(0x80040116)},
    {"MAPI_E_TIMEOUT", Code(0x80040401)},
    {"MAPI_E_USER_CANCEL", Code(0x80040113)},
    {"MAPI_E_BAD_CHARWIDTH", Code(0x80040103)},
    {"MAPI_E_STRING_TOO_LONG", Code(0x80040105)},
    {"MAPI_E_CORRUPT_DATA", Code(0x8004011B)},
    {"MAPI_E_INVALID_ENTRYID", Code(0x80040107)},
    {"MAPI_E_UNCONFIGURED", Code(0x8004011C)},
    {"E_ACCESSDENIED", Code(0x80070005)},
    {"E_INVALIDARG", Code(0x80070057)},
    {"E_OUTOFMEMORY", Code(0x8007000E)},
    {"E_FAIL", Code(0x80004005)},
    {"E_NOINTERFACE", Code(0x80004002)},
    {"E_NOTIMPL", Code(0x80004001)},
    {"ERROR_FILE_NOT_FOUND", Code(0x80070002)},
    {"ERROR_PATH_NOT_FOUND", Code(0x80070003)},
    {"ERROR_BAD_EXE_FORMAT", Code(0x800700C1)},
    {"ERROR_MOD_NOT_FOUND", Code(0x8007007E)},
};

}  // namespace

// The span borrows the static table, so it stays valid for the whole run.
std::span<const ResultCodeName> ResultCodeNames() { return kNames; }

// Scans from the top and stops at the first match, so row order matters: 0x80070057 gives
// MAPI_E_INVALID_PARAMETER, and moving E_INVALIDARG above it would change the answer.
const char* NameOfResultCode(HRESULT code) {
  for (const ResultCodeName& entry : kNames) {
    if (entry.code == code) return entry.name;
  }
  // S_OK, for one, has no row, so a caller must test for null before printing the name.
  return nullptr;
}
