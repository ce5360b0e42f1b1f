// The argument vector that main hands the front end: "korvane.exe" and then the given arguments,
// null-terminated. The strings live as long as the holder, so that a record pointing into them
// (the profile name) stays valid; moving the holder keeps them in place.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ArgumentVector {
 public:
  explicit ArgumentVector(std::vector<std::string> given) : strings_(std::move(given)) {
    strings_.insert(strings_.begin(), "korvane.exe");
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
  }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;
  ArgumentVector(ArgumentVector&&) = default;
  ArgumentVector& operator=(ArgumentVector&&) = default;

  int Count() const { return static_cast<int>(strings_.size()); }
  char** Vector() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};
