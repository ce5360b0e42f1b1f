// What a run prints of the property that the tests' stores and fakes hold (0x66000003 = 42):
// located, and located and then deleted.
#pragma once

#include <string>

inline const std::string kLocated =
    "\tLocated property\n\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n";
inline const std::string kDeleted = kLocated + "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n";
