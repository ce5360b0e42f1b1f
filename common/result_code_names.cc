#include "common/result_code_names.h"

namespace {

// The published values; tests/messaging_layout_test.cc checks each against the toolchain's headers.
#define KORVANE_MESSAGING_CODE(name, value) {#name, static_cast<HRESULT>(value)},
#define KORVANE_PLATFORM_CODE(name, value) {#name, static_cast<HRESULT>(value)},
constexpr ResultCodeName kNames[] = {
#include "common/result_codes.def"
};
#undef KORVANE_MESSAGING_CODE
#undef KORVANE_PLATFORM_CODE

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
