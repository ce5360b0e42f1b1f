// Property values of the store, typed by their tag. The JSON form by type:
//   PT_I2, PT_LONG        JSON integer (PT_LONG also 0..0xFFFFFFFF as its bit pattern)
//   PT_R4, PT_DOUBLE, PT_APPTIME   JSON number
//   PT_CURRENCY, PT_I8    decimal string of the signed 64-bit integer ("-1"), or a JSON integer
//   PT_SYSTIME            decimal string of the unsigned 64-bit FILETIME count, or a JSON integer
//   PT_ERROR              result code as a hexadecimal string ("0x8004010F")
//   PT_BOOLEAN            true or false, or the raw 16-bit value as an integer (0..65535)
//   PT_STRING8            byte text (see text_codec.h)
//   PT_UNICODE            ordinary JSON text
//   PT_BINARY             hexadecimal digits
//   PT_CLSID              32 hexadecimal digits, the GUID's 16 bytes in memory order
//   multi-valued types (MV_FLAG with one of I2, LONG, R4, DOUBLE, CURRENCY, APPTIME, SYSTIME,
//                         STRING8, UNICODE, BINARY, CLSID, I8)   a JSON array of the above
//   every other type (PT_OBJECT, PT_NULL, PT_UNSPECIFIED, unknown ones)   no value; the
//                         value union is all zeros
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "messaging/records.h"
#include "sim/buffers.h"

// Whether a value of this tag's type carries a JSON value at all.
bool TypeHasValue(ULONG tag);

// Checks value (null when the store gives none) against the tag's type; returns what is wrong,
// or an empty string.
std::string CheckPropertyValue(ULONG tag, const nlohmann::json* value);

// Fills out with the tag and the value; strings and arrays go into blocks from allocator.
// False when memory runs out (or the value does not fit its type).
bool BuildPropertyValue(ULONG tag, const nlohmann::json* value, Allocator& allocator, SPropValue* out);

// The JSON form of a caller's value, as the store keeps it (null for a type without a value),
// so that building it again gives the same value. False when the value cannot be kept: a null
// string or array of elements, or text that is no valid UTF-16.
bool EncodePropertyValue(const SPropValue& value, std::optional<nlohmann::json>* out);

// A value of the tag's type that points at nothing invalid: zero numbers, empty strings, an
// empty binary, a zero GUID, no elements.
bool BuildEmptyValue(ULONG tag, Allocator& allocator, SPropValue* out);
