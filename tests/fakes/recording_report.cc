#include "tests/fakes/recording_report.h"

#include "common/hex_text.h"
#include "messaging/constants.h"

namespace {

// The value as the tests write it: its tag, then a number in decimal, text as it is, an error
// value's code; other types by their type alone.
std::string ValueText(const SPropValue* value) {
  if (value == nullptr) return "null";
  std::string text = Hex32(value->ulPropTag) + ":";
  switch (PROP_TYPE(value->ulPropTag)) {
    case PT_LONG:
      return text + std::to_string(value->Value.l);
    case PT_STRING8:
      return text + (value->Value.lpszA != nullptr ? value->Value.lpszA : "(null)");
    case PT_ERROR:
      return text + Hex32(static_cast<std::uint32_t>(value->Value.err));
    default:
      return text + "(type " + Hex32(PROP_TYPE(value->ulPropTag)) + ")";
  }
}

template <class E>
std::string Describe(const E& e) {
  std::string line = InfoOf<E>().name;
  // The test depends on E, so for a kind without the field the branch is dropped instead of
  // failing to compile.
  if constexpr (requires { e.profile; }) line += " profile=" + std::string(e.profile);
  if constexpr (requires { e.account; })
    line += " account=" + (e.account ? std::string(*e.account) : "(none)");
  if constexpr (requires { e.backup; }) line += " backup=" + std::string(e.backup);
  if constexpr (requires { e.tag; }) line += " tag=" + Hex32(e.tag);
  if constexpr (requires { e.value; }) line += " value=" + ValueText(e.value);
  if constexpr (requires { e.code; }) line += " code=" + Hex32(static_cast<std::uint32_t>(e.code));
  if constexpr (requires { e.count; }) line += " count=" + std::to_string(e.count);
  if constexpr (requires { e.defaultRows; }) line += " defaultRows=" + std::to_string(e.defaultRows);
  if constexpr (requires { e.profiles; }) line += " profiles=" + std::to_string(e.profiles);
  // A flag adds its bare name when true and nothing when false.
  if constexpr (requires { e.errorValue; }) line += e.errorValue ? " errorValue" : "";
  if constexpr (requires { e.noProvider; }) line += e.noProvider ? " noProvider" : "";
  return line;
}

}  // namespace

std::string DescribeEvent(const RunEvent& event) {
  return std::visit([](const auto& e) { return Describe(e); }, event);
}
