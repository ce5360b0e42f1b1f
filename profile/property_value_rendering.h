// Prints a located property: its tag line, then its value and alternate value by type.
#pragma once

#include <string>

#include "messaging/records.h"

// Prints "\t\tProperty tag: 0x%08X\n" and, for the types that have one, the value line and the
// alternate value line. A multi-valued or unknown type prints the tag line alone; a null
// pointer prints nothing.
void ShowPropertyValue(const SPropValue* value);

// The text of the value line that ShowPropertyValue prints, as bytes; empty where it prints none.
std::string PropertyValueText(const SPropValue* value);
