// Whether any Exchange account of a profile holds a property: the read-only look that a delete
// run takes first, so that a profile with nothing to delete is neither backed up nor changed.
#pragma once

#include <windows.h>

#include <string>

enum class PropertyPresence {
  kHeld,     // at least one account holds it
  kAbsent,   // every account whose section opened lacks it
  kUnknown,  // the profile could not be read, or a section opened and its read failed
};

// Walks the profile's Exchange accounts as the scan does, with every section opened read-only,
// and reports nothing.
PropertyPresence FindPropertyInAccounts(const std::string& profileName, ULONG propertyTag);
