// Lines of text (calls of a conversation, journal lines), and one list followed by another.
#pragma once

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

inline Lines operator+(Lines first, const Lines& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}
