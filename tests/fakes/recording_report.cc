/*
 * Turns an event into one line of text. The visit reaches the event's own type, and a single
 * template appends each field it knows that the type has, so a field with a new name stays out of
 * the text until it gets a line here.
 */
#include "tests/fakes/recording_report.h"

#include "app/property_value_text.h"
#include "common/hex_text.h"

namespace {

std::string ValueText(const SPropValue* value) {
  if (value == nullptr) return "null";
  return Hex32(value->ulPropTag) + ":" + PropertyValueText(value);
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
