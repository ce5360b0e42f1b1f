// A profile section of one profile, opened by its UID: GetProps, SetProps and DeleteProps over
// the section's stored properties. A UID the store does not hold opens an empty section; setting
// a property there makes the section in the store, deleting keeps nothing. Setting and deleting
// need a section opened with MAPI_MODIFY.
#pragma once

#include <string>

#include "messaging/interfaces.h"
#include "sim/sim_object.h"
#include "sim/store.h"

class ProfileSection final : public SimObject<IProfSect, ProfileSection> {
 public:
  static constexpr const char* kKind = "IProfSect";

  ProfileSection(std::string profileName, std::string uid, bool writable)
      : profileName_(std::move(profileName)), uid_(std::move(uid)), writable_(writable) {}

  HRESULT STDMETHODCALLTYPE GetProps(SPropTagArray* tags, ULONG flags, ULONG* count,
                                     SPropValue** values) override;
  HRESULT STDMETHODCALLTYPE SetProps(ULONG count, SPropValue* values, SPropProblemArray** problems) override;
  HRESULT STDMETHODCALLTYPE DeleteProps(SPropTagArray* tags, SPropProblemArray** problems) override;
  HRESULT STDMETHODCALLTYPE SaveChanges(ULONG flags) override;

  HRESULT STDMETHODCALLTYPE GetLastError(HRESULT, ULONG, MAPIERROR**) override {
    return Unsupported("GetLastError");
  }
  HRESULT STDMETHODCALLTYPE GetPropList(ULONG, SPropTagArray**) override {
    return Unsupported("GetPropList");
  }
  HRESULT STDMETHODCALLTYPE OpenProperty(ULONG, const IID*, ULONG, ULONG, IUnknown**) override {
    return Unsupported("OpenProperty");
  }
  HRESULT STDMETHODCALLTYPE CopyTo(ULONG, const IID*, SPropTagArray*, ULONG_PTR, IMAPIProgress*, const IID*,
                                   LPVOID, ULONG, SPropProblemArray**) override {
    return Unsupported("CopyTo");
  }
  HRESULT STDMETHODCALLTYPE CopyProps(SPropTagArray*, ULONG_PTR, IMAPIProgress*, const IID*, LPVOID, ULONG,
                                      SPropProblemArray**) override {
    return Unsupported("CopyProps");
  }
  HRESULT STDMETHODCALLTYPE GetNamesFromIDs(SPropTagArray**, GUID*, ULONG, ULONG*, MAPINAMEID***) override {
    return Unsupported("GetNamesFromIDs");
  }
  HRESULT STDMETHODCALLTYPE GetIDsFromNames(ULONG, MAPINAMEID**, ULONG, SPropTagArray**) override {
    return Unsupported("GetIDsFromNames");
  }

 private:
  Section* StoredSection() const;
  // The stored section, made empty in the store when it holds none; null without the profile.
  Section* SectionToWrite() const;
  // Stores copies of the values (counted in *stored); MAPI_E_INVALID_PARAMETER, and nothing
  // stored, when one cannot be kept.
  HRESULT StoreCopies(const SPropValue* values, ULONG count, size_t* stored) const;

  std::string profileName_;
  std::string uid_;
  bool writable_;
};
