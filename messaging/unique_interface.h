// Owns one reference to a messaging interface and gives it back with Release when it goes out
// of scope. Out() hands the slot to a call that returns an object through an out pointer; an
// object written there even by a failing call is released all the same.
#pragma once

#include <utility>

template <class T>
class UniqueInterface {
 public:
  UniqueInterface() = default;
  explicit UniqueInterface(T* object) : object_(object) {}
  UniqueInterface(const UniqueInterface&) = delete;
  UniqueInterface& operator=(const UniqueInterface&) = delete;
  UniqueInterface(UniqueInterface&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  UniqueInterface& operator=(UniqueInterface&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~UniqueInterface() { reset(); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Releases what is held and returns the empty slot for an out parameter.
  T** Out() {
    reset();
    return &object_;
  }

  void reset() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }

 private:
  T* object_ = nullptr;
};
