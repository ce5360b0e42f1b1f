// The symbolic names of the result codes that the platform answers with: the published
// messaging and COM codes, and the Win32 codes (as result codes) that the loader meets.
#pragma once

#include <windows.h>

#include <span>

struct ResultCodeName {
  const char* name;
  HRESULT code;
};

// Every named code, the messaging names first: where two names share a value (MAPI_E_NO_ACCESS
// and E_ACCESSDENIED), the first one is the code's name.
std::span<const ResultCodeName> ResultCodeNames();

// The code's name, or null for a code without one.
const char* NameOfResultCode(HRESULT code);
