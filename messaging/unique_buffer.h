// Owns a buffer that the messaging subsystem allocated and frees it with MAPIFreeBuffer.
#pragma once

#include <utility>

#include "messaging/functions.h"

template <class T>
class UniqueBuffer {
 public:
  UniqueBuffer() = default;
  UniqueBuffer(const UniqueBuffer&) = delete;
  UniqueBuffer& operator=(const UniqueBuffer&) = delete;
  ~UniqueBuffer() { reset(); }

  T* get() const { return buffer_; }
  T* operator->() const { return buffer_; }
  explicit operator bool() const { return buffer_ != nullptr; }

  T** Out() {
    reset();
    return &buffer_;
  }

  void reset() {
    if (T* buffer = std::exchange(buffer_, nullptr)) MAPIFreeBuffer(buffer);
  }

 private:
  T* buffer_ = nullptr;
};
