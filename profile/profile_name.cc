#include "profile/profile_name.h"

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameProfileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::string_view::size_type i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

bool StartsWithProfileName(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && SameProfileName(name.substr(0, prefix.size()), prefix);
}

std::string_view::size_type FindInProfileName(std::string_view name, std::string_view part) {
  if (part.size() > name.size()) return std::string_view::npos;
  for (std::string_view::size_type at = 0; at + part.size() <= name.size(); ++at) {
    if (SameProfileName(name.substr(at, part.size()), part)) return at;
  }
  return std::string_view::npos;
}
