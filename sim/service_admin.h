// The message-service administration object of one profile: its service table and its profile
// sections. Like the platform's object in a 32-bit process, it holds at byte
// kSectionOpenerOffset (0x48) a pointer to an internal section opener, which opens a section
// without the access check of OpenProfileSection. A profile with "sectionOpener": false holds a
// null pointer there.
#pragma once

#include <cstddef>
#include <string>

#include "messaging/interfaces.h"
#include "sim/sim_object.h"

class ServiceAdmin;

// The byte at which the opener pointer sits: the platform's kSectionOpenerOffset in a 32-bit
// process. Where the platform keeps it in a 64-bit process is not known; the 64-bit build of
// this provider keeps it at the same byte, and the 64-bit tool never reads it there.
constexpr size_t kSimulatedOpenerOffset = 0x48;
#if !defined(_WIN64)
static_assert(kSimulatedOpenerOffset == kSectionOpenerOffset);
#endif

// The internal opener. It is part of its service administration object and has no count of
// its own: AddRef and Release go to the owner. The journal names it by the owner's number.
class SectionOpener final : public ISectionOpener {
 public:
  explicit SectionOpener(ServiceAdmin* owner) : owner_(owner) {}
  SectionOpener(const SectionOpener&) = delete;
  SectionOpener& operator=(const SectionOpener&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE OpenSection(MAPIUID* uid, ULONG flags, IProfSect** section) override;

 private:
  ServiceAdmin* owner_;
};

class ServiceAdmin final : public SimObject<IMsgServiceAdmin, ServiceAdmin> {
 public:
  static constexpr const char* kKind = "IMsgServiceAdmin";

  ServiceAdmin(std::string profileName, bool withOpener);

  // Opens a section of this profile. With checkAccess, a section or profile that refuses
  // forced access answers MAPI_E_NO_ACCESS to MAPI_FORCE_ACCESS.
  HRESULT Open(const MAPIUID* uid, ULONG flags, bool checkAccess, IProfSect** section);
  // The byte offset of the opener pointer, for the layout check.
  static size_t OpenerOffset();

  HRESULT STDMETHODCALLTYPE GetMsgServiceTable(ULONG flags, IMAPITable** table) override;
  HRESULT STDMETHODCALLTYPE OpenProfileSection(MAPIUID* uid, const IID* iid, ULONG flags,
                                               IProfSect** section) override;

  HRESULT STDMETHODCALLTYPE GetLastError(HRESULT, ULONG, MAPIERROR**) override {
    return Unsupported("GetLastError");
  }
  HRESULT STDMETHODCALLTYPE CreateMsgService(LPSTR, LPSTR, ULONG_PTR, ULONG) override {
    return Unsupported("CreateMsgService");
  }
  HRESULT STDMETHODCALLTYPE DeleteMsgService(MAPIUID*) override { return Unsupported("DeleteMsgService"); }
  HRESULT STDMETHODCALLTYPE CopyMsgService(MAPIUID*, LPSTR, const IID*, const IID*, LPVOID, ULONG_PTR,
                                           ULONG) override {
    return Unsupported("CopyMsgService");
  }
  HRESULT STDMETHODCALLTYPE RenameMsgService(MAPIUID*, ULONG, LPSTR) override {
    return Unsupported("RenameMsgService");
  }
  HRESULT STDMETHODCALLTYPE ConfigureMsgService(MAPIUID*, ULONG_PTR, ULONG, ULONG, SPropValue*) override {
    return Unsupported("ConfigureMsgService");
  }
  HRESULT STDMETHODCALLTYPE MsgServiceTransportOrder(ULONG, MAPIUID*, ULONG) override {
    return Unsupported("MsgServiceTransportOrder");
  }
  HRESULT STDMETHODCALLTYPE AdminProviders(MAPIUID*, ULONG, IProviderAdmin**) override {
    return Unsupported("AdminProviders");
  }
  HRESULT STDMETHODCALLTYPE SetPrimaryIdentity(MAPIUID*, ULONG) override {
    return Unsupported("SetPrimaryIdentity");
  }
  HRESULT STDMETHODCALLTYPE GetProviderTable(ULONG, IMAPITable**) override {
    return Unsupported("GetProviderTable");
  }

 private:
  friend class SectionOpener;

  // Room up to the opener pointer, which must sit at kSimulatedOpenerOffset.
  BYTE reserved_[kSimulatedOpenerOffset - sizeof(SimObject<IMsgServiceAdmin, ServiceAdmin>)] = {};
  ISectionOpener* opener_ = nullptr;
  SectionOpener openerObject_;
  std::string profileName_;
};
