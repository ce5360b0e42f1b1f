// Reading the provider's environment variables.
#pragma once

#include <string>

// The variable's value, or an empty string when it is not set.
std::wstring EnvironmentValue(const wchar_t* name);
