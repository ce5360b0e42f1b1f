// A located property as text: its tag line, then its value and alternate value by type.
#pragma once

#include <string>

#include "messaging/records.h"

// "\t\tProperty tag: 0x%08X\n" and, for the types that have one, the value line and the
// alternate value line, as bytes. A multi-valued or unknown type has the tag line alone; a null
// pointer has nothing.
std::string PropertyValueLines(const SPropValue* value);

// The text of the value line of PropertyValueLines, as bytes; empty where it has none.
std::string PropertyValueText(const SPropValue* value);

// The value line's text as UTF-8, for the CSV: a PT_UNICODE value with every character kept, a
// PT_STRING8 value converted from the ANSI code page; empty where there is no value line.
std::string PropertyValueUtf8(const SPropValue* value);
