// The common part of the provider's messaging objects: a reference count, a number in the
// object registry, IUnknown, and the journal lines for AddRef and Release. Derived names the
// final class, which gives its interface name as kKind; the last Release retires it (its memory
// stays until the module is unloaded, so that a release too many is seen).
#pragma once

#include <windows.h>

#include <string>

#include "messaging/constants.h"
#include "sim/guarded.h"
#include "sim/journal.h"
#include "sim/object_registry.h"

template <class Interface, class Derived>
class SimObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // IID_IUnknown; the provider's objects answer to no other interface identifier.
    static const GUID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    return Guarded([&] {
      HRESULT result = E_NOINTERFACE;
      if (out) *out = nullptr;
      if (!out) {
        result = E_POINTER;
      } else if (IsEqualGUID(iid, kUnknown)) {
        *out = static_cast<IUnknown*>(this);
        ++refs_;
        result = S_OK;
      }
      Journal("QueryInterface",
              " iid=" + HexBytes(reinterpret_cast<const BYTE*>(&iid), sizeof iid) + Arrow(result));
      return result;
    });
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    ProviderCallTimer timer;
    ++refs_;
    Journal("AddRef", " refs=" + std::to_string(refs_));
    return refs_;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    ProviderCallTimer timer;
    if (refs_ == 0) {
      // Released again after its last release: the caller used what it had given back.
      try {
        JournalAnomaly(std::string(Derived::kKind) + "::Release #" + std::to_string(number_) +
                       " after its last release");
      } catch (...) {
      }
      return 0;
    }
    ULONG left = --refs_;
    Journal("Release", " refs=" + std::to_string(left));
    if (left == 0) {
      RetireObject(static_cast<Derived*>(this), [](void* object) { delete static_cast<Derived*>(object); });
      UnregisterObject(this);
    }
    return left;
  }

  unsigned Number() const { return number_; }
  // "IMAPITable#2": how the journal names this object.
  std::string Name() const { return std::string(Derived::kKind) + "#" + std::to_string(number_); }

 protected:
  SimObject() : number_(RegisterObject(this, Derived::kKind)) {}
  ~SimObject() = default;

  // Writes "<kind>::<method> #<number><rest>".
  void Journal(const char* method, const std::string& rest) const {
    try {
      JournalLine(std::string(Derived::kKind) + "::" + method + " #" + std::to_string(number_) + rest);
    } catch (...) {
    }
  }

  // The answer of every method the provider does not simulate.
  HRESULT Unsupported(const char* method) const {
    Journal(method, Arrow(MAPI_E_NO_SUPPORT));
    return MAPI_E_NO_SUPPORT;
  }

 private:
  ULONG refs_ = 1;
  unsigned number_;
};

// "IMsgServiceAdmin#3", or "null", for an object handed out through an out pointer.
template <class T>
std::string ObjectName(const T* object) {
  return object ? object->Name() : "null";
}
