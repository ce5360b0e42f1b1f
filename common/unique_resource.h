// Owns one resource (a handle, a pointer) and gives it back with the close function that its
// traits name, when it goes out of scope or is replaced. Move only.
//
// Traits:
//   using Value = ...;              what is held
//   static Value Empty();           what an empty owner holds
//   void Close(Value) [const];      gives a held value back; may be static, or use state of
//                                   the traits object (a close function looked up at run time)
//   static bool Holds(Value);       optional: whether a value is held (default: not Empty())
//   static constexpr bool kClosesEmptyOut = true;
//                                   optional: once Out() has been handed to a call, Close runs
//                                   on whatever the call left, the empty value included
#pragma once

#include <type_traits>
#include <utility>

template <class Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() = default;
  explicit UniqueResource(Value value) : value_(value), filled_(true) {}
  explicit UniqueResource(Traits traits) : traits_(std::move(traits)) {}
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept { TakeFrom(other); }
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) {
      reset();
      TakeFrom(other);
    }
    return *this;
  }
  ~UniqueResource() { reset(); }

  Value get() const { return value_; }
  explicit operator bool() const { return Holds(value_); }
  Value operator->() const requires std::is_class_v<std::remove_pointer_t<Value>> { return value_; }

  // Gives back what is held and returns the empty slot, for a call that answers through an out
  // parameter; whatever the call writes there, even when it fails, is then owned.
  Value* Out() {
    reset();
    filled_ = true;
    return &value_;
  }

  // Gives up ownership without closing: the caller now answers for the value.
  Value release() {
    filled_ = false;
    return std::exchange(value_, Traits::Empty());
  }

  void reset() {
    const bool owed = Owed();
    filled_ = false;
    const Value value = std::exchange(value_, Traits::Empty());
    if (owed) traits_.Close(value);
  }

 private:
  static constexpr bool kClosesEmptyOut = [] {
    if constexpr (requires { Traits::kClosesEmptyOut; }) return Traits::kClosesEmptyOut;
    return false;
  }();

  static bool Holds(Value value) {
    if constexpr (requires { Traits::Holds(value); })
      return Traits::Holds(value);
    else
      return value != Traits::Empty();
  }

  bool Owed() const {
    if constexpr (kClosesEmptyOut)
      return filled_ || Holds(value_);
    else
      return Holds(value_);
  }

  void TakeFrom(UniqueResource& other) {
    traits_ = other.traits_;
    filled_ = std::exchange(other.filled_, false);
    value_ = std::exchange(other.value_, Traits::Empty());
  }

  [[no_unique_address]] Traits traits_{};
  Value value_ = Traits::Empty();
  // Out() has been handed out (or a value given) since the last close: only read for traits
  // that close the empty value too.
  bool filled_ = false;
};
