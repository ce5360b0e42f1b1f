// The platform that a seam uses now: the real one, unless a test installed another. Constant-
// initialised, so that a seam works even when called from another static constructor.
#pragma once

template <class Platform>
class PlatformSlot {
 public:
  constexpr explicit PlatformSlot(Platform* real) : real_(real), current_(real) {}

  Platform& Current() const { return *current_; }

  // Makes the seam use `platform` (null: the real one again) and returns the one used before.
  Platform* Install(Platform* platform) {
    Platform* previous = current_;
    current_ = platform != nullptr ? platform : real_;
    return previous;
  }

 private:
  Platform* real_;
  Platform* current_;
};
