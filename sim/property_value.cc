/*
 * Converts property values between their JSON form in the store and the records that callers
 * exchange, with the tag's type choosing the form. Decode handles the whole value and takes blocks
 * from the allocator, DecodeElement fills one slot, and Integer64 checks the wider integers for
 * it. CheckPropertyValue runs Decode in throwaway memory and keeps the message, while
 * BuildPropertyValue keeps the record and drops the message, so both apply the same rules.
 * EncodePropertyValue and EncodeElement go the other way. TypeHasValue guards both directions, so
 * a new type needs its place in the type lists as well as in both element switches.
 */
#include "sim/property_value.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "messaging/constants.h"
#include "sim/text_codec.h"
#include "common/hex_text.h"

namespace {

using nlohmann::json;

// The types allowed under MV_FLAG. PT_BOOLEAN and PT_ERROR have single values only, so an array
// tag of either counts as a type without a value.
bool MultiValued(ULONG base) {
  switch (base) {
    case PT_I2:
    case PT_LONG:
    case PT_R4:
    case PT_DOUBLE:
    case PT_CURRENCY:
    case PT_APPTIME:
    case PT_SYSTIME:
    case PT_STRING8:
    case PT_UNICODE:
    case PT_BINARY:
    case PT_CLSID:
    case PT_I8:
      return true;
    default:
      return false;
  }
}

bool SingleWithValue(ULONG type) {
  switch (type) {
    case PT_I2:
    case PT_LONG:
    case PT_R4:
    case PT_DOUBLE:
    case PT_CURRENCY:
    case PT_APPTIME:
    case PT_ERROR:
    case PT_BOOLEAN:
    case PT_I8:
    case PT_STRING8:
    case PT_UNICODE:
    case PT_SYSTIME:
    case PT_CLSID:
    case PT_BINARY:
      return true;
    default:
      return false;
  }
}

// The size of one element in a multi-valued array.
size_t ElementSize(ULONG base) {
  // Callers have passed TypeHasValue, so the default stands for the five 8-byte types of
  // MultiValued. A new multi-valued type of another size needs its own case, or the slots in
  // Decode and EncodePropertyValue would lie at wrong offsets.
  switch (base) {
    case PT_I2:
      return sizeof(short);
    case PT_LONG:
      return sizeof(LONG);
    case PT_R4:
      return sizeof(float);
    case PT_STRING8:
      return sizeof(LPSTR);
    case PT_UNICODE:
      return sizeof(LPWSTR);
    case PT_BINARY:
      return sizeof(SBinary);
    case PT_CLSID:
      return sizeof(GUID);
    default:
      return 8;  // doubles, currency, FILETIME, 64-bit integers
  }
}

// Scratch blocks for checking a value without the tracked allocators.
class ScratchAllocator final : public Allocator {
 public:
  // make_unique clears the block, and the string cases of DecodeElement depend on that for their
  // terminators. Growth of the vector moves only the owning pointers, so addresses handed out
  // earlier stay good.
  void* Allocate(size_t size) override {
    blocks_.push_back(std::make_unique<char[]>(size ? size : 1));
    return blocks_.back().get();
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
};

// A JSON integer, or a decimal string, within [low, high].
bool Integer64(const json& j, int64_t low, uint64_t high, uint64_t* bits, std::string* error) {
  // An unsigned JSON number also answers is_number_integer, so this test has to come first: read
  // as signed, 18446744073709551615 would become -1.
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > high) return *error = "number out of range", false;
    *bits = v;
    return true;
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < low || (v > 0 && static_cast<uint64_t>(v) > high)) return *error = "number out of range", false;
    *bits = static_cast<uint64_t>(v);
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    const char* end = s.data() + s.size();
    // from_chars takes no minus sign for an unsigned type, hence the two branches. p must reach
    // end, so "12x" fails, and an empty string fails for want of digits. "-1" gives v = -1, which
    // a low of 0 refuses for PT_SYSTIME and which PT_I8 keeps as 64 one bits.
    if (!s.empty() && s[0] == '-') {
      int64_t v = 0;
      auto [p, ec] = std::from_chars(s.data(), end, v);
      if (ec != std::errc() || p != end || v < low) return *error = "bad decimal \"" + s + "\"", false;
      *bits = static_cast<uint64_t>(v);
    } else {
      uint64_t v = 0;
      auto [p, ec] = std::from_chars(s.data(), end, v);
      if (ec != std::errc() || p != end || v > high) return *error = "bad decimal \"" + s + "\"", false;
      *bits = v;
    }
    return true;
  }
  *error = "expected an integer or a decimal string";
  return false;
}

// Decodes one element of base type into slot (the element's place in a multi-valued array,
// which for single values is the value union itself, except for PT_CLSID).
bool DecodeElement(ULONG base, const json& j, void* slot, Allocator& allocator, std::string* error) {
  switch (base) {
    case PT_I2: {
      if (!j.is_number_integer()) return *error = "expected an integer", false;
      int64_t v = j.get<int64_t>();
      if (v < -32768 || v > 32767) return *error = "number out of range", false;
      short s = static_cast<short>(v);
      std::memcpy(slot, &s, sizeof s);
      return true;
    }
    case PT_LONG: {
      uint64_t bits = 0;
      // Integer64 would also take a decimal string, so strings are ruled out here.
      if (!j.is_number_integer()) return *error = "expected an integer", false;
      // The range joins signed and unsigned 32-bit numbers: -1 and 4294967295 both end up as the
      // bits 0xFFFFFFFF, which EncodeElement writes back as -1.
      if (!Integer64(j, INT32_MIN, UINT32_MAX, &bits, error)) return false;
      uint32_t v = static_cast<uint32_t>(bits);
      std::memcpy(slot, &v, sizeof v);
      return true;
    }
    case PT_R4: {
      if (!j.is_number()) return *error = "expected a number", false;
      float f = j.get<float>();
      std::memcpy(slot, &f, sizeof f);
      return true;
    }
    case PT_DOUBLE:
    case PT_APPTIME: {
      if (!j.is_number()) return *error = "expected a number", false;
      double d = j.get<double>();
      std::memcpy(slot, &d, sizeof d);
      return true;
    }
    case PT_CURRENCY:
    case PT_I8:
    case PT_SYSTIME: {
      uint64_t bits = 0;
      // Only PT_SYSTIME has the full unsigned range: 9223372036854775808 is accepted for it but is
      // one too many for PT_I8 and PT_CURRENCY.
      bool ok = base == PT_SYSTIME ? Integer64(j, 0, UINT64_MAX, &bits, error)
                                   : Integer64(j, INT64_MIN, INT64_MAX, &bits, error);
      if (!ok) return false;
      std::memcpy(slot, &bits, sizeof bits);  // low 32 bits first, as the records keep them
      return true;
    }
    case PT_ERROR: {
      ULONG code = 0;
      if (!j.is_string() || !NumberFromHex(j.get<std::string>(), &code)) {
        return *error = "expected a result code such as \"0x8004010F\"", false;
      }
      std::memcpy(slot, &code, sizeof code);
      return true;
    }
    case PT_BOOLEAN: {
      unsigned short b = 0;
      if (j.is_boolean()) {
        b = j.get<bool>() ? 1 : 0;
      } else if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= 0xFFFF) {
        b = static_cast<unsigned short>(j.get<int64_t>());
      } else {
        return *error = "expected true, false or 0..65535", false;
      }
      std::memcpy(slot, &b, sizeof b);
      return true;
    }
    case PT_STRING8: {
      std::string bytes;
      if (!j.is_string() || !BytesFromText(j.get<std::string>(), &bytes)) {
        return *error = "expected text of code points up to U+00FF", false;
      }
      // The extra byte is for the terminator. Only the text itself is copied, so this counts on
      // Allocate giving zeroed memory; the PT_UNICODE case does the same.
      char* text = static_cast<char*>(allocator.Allocate(bytes.size() + 1));
      if (!text) return *error = "out of memory", false;
      std::memcpy(text, bytes.data(), bytes.size());
      std::memcpy(slot, &text, sizeof text);
      return true;
    }
    case PT_UNICODE: {
      std::wstring wide;
      if (!j.is_string() || !WideFromUtf8(j.get<std::string>(), &wide))
        return *error = "expected text", false;
      wchar_t* text = static_cast<wchar_t*>(allocator.Allocate((wide.size() + 1) * sizeof(wchar_t)));
      if (!text) return *error = "out of memory", false;
      std::memcpy(text, wide.data(), wide.size() * sizeof(wchar_t));
      std::memcpy(slot, &text, sizeof text);
      return true;
    }
    case PT_BINARY: {
      std::string bytes;
      if (!j.is_string() || !BytesFromHex(j.get<std::string>(), &bytes)) {
        return *error = "expected hexadecimal digits", false;
      }
      // An empty binary takes no block: it is cb 0 with a null lpb, which EncodeElement turns back
      // into an empty string.
      SBinary bin{static_cast<ULONG>(bytes.size()), nullptr};
      if (!bytes.empty()) {
        bin.lpb = static_cast<LPBYTE>(allocator.Allocate(bytes.size()));
        if (!bin.lpb) return *error = "out of memory", false;
        std::memcpy(bin.lpb, bytes.data(), bytes.size());
      }
      std::memcpy(slot, &bin, sizeof bin);
      return true;
    }
    case PT_CLSID: {
      std::string bytes;
      // The size test also protects the copy below, which reads a whole GUID from bytes.
      if (!j.is_string() || !BytesFromHex(j.get<std::string>(), &bytes) || bytes.size() != sizeof(GUID)) {
        return *error = "expected 32 hexadecimal digits", false;
      }
      std::memcpy(slot, bytes.data(), sizeof(GUID));
      return true;
    }
    default:
      return *error = "type without a value", false;
  }
}

// The value of type T kept at slot, which need not be aligned for it.
template <class T>
T ReadSlot(const void* slot) {
  T value{};
  std::memcpy(&value, slot, sizeof value);
  return value;
}

// The JSON form of one element of base type at slot.
bool EncodeElement(ULONG base, const void* slot, json* out) {
  switch (base) {
    case PT_I2:
      *out = ReadSlot<short>(slot);
      return true;
    case PT_LONG:
      *out = ReadSlot<int32_t>(slot);
      return true;
    case PT_R4:
      *out = ReadSlot<float>(slot);
      return true;
    case PT_DOUBLE:
    case PT_APPTIME:
      *out = ReadSlot<double>(slot);
      return true;
    // Integer64 reads these strings back. With all 64 bits set, the signed read here gives "-1",
    // while PT_SYSTIME gives "18446744073709551615".
    case PT_CURRENCY:
    case PT_I8:
      *out = std::to_string(ReadSlot<int64_t>(slot));
      return true;
    case PT_SYSTIME:
      *out = std::to_string(ReadSlot<uint64_t>(slot));
      return true;
    case PT_ERROR:
      *out = Hex32(ReadSlot<ULONG>(slot));
      return true;
    case PT_BOOLEAN: {
      const unsigned short b = ReadSlot<unsigned short>(slot);
      // true and false as written by hand; any other 16-bit value kept as it is.
      if (b <= 1) {
        *out = b == 1;
      } else {
        *out = b;
      }
      return true;
    }
    case PT_STRING8: {
      const char* text = ReadSlot<const char*>(slot);
      // A null string is refused, not kept as an empty one, because building it again would give a
      // different value.
      if (!text) return false;
      *out = TextFromBytes(text);
      return true;
    }
    case PT_UNICODE: {
      const wchar_t* text = ReadSlot<const wchar_t*>(slot);
      std::string utf8;
      if (!text || !Utf8FromWide(text, &utf8)) return false;
      *out = utf8;
      return true;
    }
    case PT_BINARY: {
      const SBinary bin = ReadSlot<SBinary>(slot);
      if (bin.cb && !bin.lpb) return false;
      *out =
          bin.cb ? HexFromBytes(std::string(reinterpret_cast<const char*>(bin.lpb), bin.cb)) : std::string();
      return true;
    }
    case PT_CLSID:
      *out = HexFromBytes(std::string(static_cast<const char*>(slot), sizeof(GUID)));
      return true;
    default:
      return false;
  }
}

bool Decode(ULONG tag, const json* value, Allocator& allocator, SPropValue* out, std::string* error) {
  // Clearing the record gives types without a value their all-zero union, and leaves no stray
  // bytes where a small element such as a 2-byte PT_I2 fills only part of it. out is therefore
  // overwritten even when Decode fails.
  std::memset(out, 0, sizeof *out);
  out->ulPropTag = tag;
  ULONG type = PROP_TYPE(tag);
  // A JSON null counts as no value here. For a type that needs a value it gets past the null
  // pointer test below and is then refused as the wrong kind of JSON.
  if (!TypeHasValue(tag)) {
    if (value && !value->is_null()) return *error = "this type takes no value", false;
    return true;
  }
  if (!value) return *error = "a value is needed", false;
  if (type & MV_FLAG) {
    ULONG base = type & ~MV_FLAG;
    if (!value->is_array()) return *error = "expected an array", false;
    size_t count = value->size();
    void* elements = nullptr;
    // An empty array keeps a null pointer beside its count of 0.
    if (count) {
      elements = allocator.Allocate(count * ElementSize(base));
      if (!elements) return *error = "out of memory", false;
    }
    for (size_t i = 0; i < count; ++i) {
      void* slot = static_cast<char*>(elements) + i * ElementSize(base);
      // The first bad element ends the call: for PT_LONG elements [1, 2, 4294967296] the message
      // becomes "element 2: number out of range". Blocks already taken are not given back here;
      // that is up to the allocator's owner.
      if (!DecodeElement(base, (*value)[i], slot, allocator, error)) {
        *error = "element " + std::to_string(i) + ": " + *error;
        return false;
      }
    }
    // Every multi-valued array is a count followed by a pointer.
    out->Value.MVi.cValues = static_cast<ULONG>(count);
    std::memcpy(&out->Value.MVi.lpi, &elements, sizeof elements);
    return true;
  }
  // The value union holds only a pointer to a GUID, so a single one gets its own block. In a
  // multi-valued array the GUIDs themselves lie side by side.
  if (type == PT_CLSID) {
    GUID* guid = static_cast<GUID*>(allocator.Allocate(sizeof(GUID)));
    if (!guid) return *error = "out of memory", false;
    if (!DecodeElement(type, *value, guid, allocator, error)) return false;
    out->Value.lpguid = guid;
    return true;
  }
  return DecodeElement(type, *value, &out->Value, allocator, error);
}

}  // namespace

bool TypeHasValue(ULONG tag) {
  ULONG type = PROP_TYPE(tag);
  if (type & MV_FLAG) return MultiValued(type & ~MV_FLAG);
  return SingleWithValue(type);
}

std::string CheckPropertyValue(ULONG tag, const json* value) {
  // The scratch blocks end with this function and ignored may point into them, so only the message
  // may leave it.
  ScratchAllocator scratch;
  SPropValue ignored;
  std::string error;
  if (Decode(tag, value, scratch, &ignored, &error)) return {};
  return error.empty() ? "bad value" : error;
}

bool BuildPropertyValue(ULONG tag, const json* value, Allocator& allocator, SPropValue* out) {
  std::string error;
  return Decode(tag, value, allocator, out, &error);
}

bool EncodePropertyValue(const SPropValue& value, std::optional<json>* out) {
  // Emptied first and filled only at the end, so a failure leaves no half-encoded value. True with
  // an empty out is the answer for a type without a value.
  out->reset();
  const ULONG type = PROP_TYPE(value.ulPropTag);
  if (!TypeHasValue(value.ulPropTag)) return true;
  json encoded;
  if (type & MV_FLAG) {
    const ULONG base = type & ~MV_FLAG;
    // Every multi-valued array is a count followed by a pointer.
    const ULONG count = value.Value.MVi.cValues;
    const char* elements = reinterpret_cast<const char*>(value.Value.MVi.lpi);
    // Tested before the loop reads through the pointer. A null pointer with a count of 0 is valid
    // and becomes an empty JSON array.
    if (count && !elements) return false;
    encoded = json::array();
    for (ULONG i = 0; i < count; ++i) {
      json element;
      if (!EncodeElement(base, elements + i * ElementSize(base), &element)) return false;
      encoded.push_back(std::move(element));
    }
  } else if (type == PT_CLSID) {
    if (!value.Value.lpguid || !EncodeElement(type, value.Value.lpguid, &encoded)) return false;
  } else if (!EncodeElement(type, &value.Value, &encoded)) {
    return false;
  }
  *out = std::move(encoded);
  return true;
}

bool BuildEmptyValue(ULONG tag, Allocator& allocator, SPropValue* out) {
  std::memset(out, 0, sizeof *out);
  out->ulPropTag = tag;
  // PROP_TYPE keeps MV_FLAG, so arrays of strings or GUIDs take the default branch and need no
  // block. The blocks taken here are not written to: the empty strings and the zero GUID depend on
  // zeroed memory from the allocator.
  switch (PROP_TYPE(tag)) {
    case PT_STRING8:
      return (out->Value.lpszA = static_cast<LPSTR>(allocator.Allocate(1))) != nullptr;
    case PT_UNICODE:
      return (out->Value.lpszW = static_cast<LPWSTR>(allocator.Allocate(sizeof(wchar_t)))) != nullptr;
    case PT_CLSID:
      return (out->Value.lpguid = static_cast<GUID*>(allocator.Allocate(sizeof(GUID)))) != nullptr;
    default:
      return true;  // zeros: numbers, an empty binary, arrays without elements
  }
}
