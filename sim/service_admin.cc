/*
 * Opens a profile's sections and lists its services, looking the profile up by name in the shared
 * store on each call, so that a profile removed in the meantime answers MAPI_E_NOT_FOUND.
 * OpenProfileSection and the internal opener's OpenSection both end in Open and differ in whether
 * it checks access. These two and GetMsgServiceTable run inside SimulatedCall, with one lambda
 * that does the work and one that journals the outcome through a shared local pointer.
 */
#include "sim/service_admin.h"

#include <cstddef>
#include <vector>

#include "sim/method_call.h"
#include "sim/profile_section.h"
#include "sim/store_session.h"
#include "sim/table.h"

namespace {

std::string UidText(const MAPIUID* uid) { return uid ? HexBytes(uid->ab, sizeof uid->ab) : "null"; }

std::string InterfaceText(const IID* iid) {
  return iid ? HexBytes(reinterpret_cast<const BYTE*>(iid), sizeof *iid) : "null";
}

// The cast holds as long as the pointer comes from Open, which makes nothing but ProfileSection
// objects.
std::string SectionName(IProfSect* section) {
  return section ? static_cast<ProfileSection*>(section)->Name() : "null";
}

}  // namespace

ServiceAdmin::ServiceAdmin(std::string profileName, bool withOpener)
    : openerObject_(this), profileName_(std::move(profileName)) {
  // The opener object exists either way; withOpener decides only whether the pointer at the fixed
  // offset leads to it or stays null.
  if (withOpener) opener_ = &openerObject_;
}

size_t ServiceAdmin::OpenerOffset() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  constexpr size_t offset = offsetof(ServiceAdmin, opener_);
#pragma GCC diagnostic pop
  static_assert(offset == kSimulatedOpenerOffset, "the opener pointer must sit at byte 0x48");
  return offset;
}

// A section the store does not hold is no error here: once the profile is found and access is not
// refused, a ProfileSection is made for the UID.
HRESULT ServiceAdmin::Open(const MAPIUID* uid, ULONG flags, bool checkAccess, IProfSect** section) {
  *section = nullptr;
  if (!uid) return MAPI_E_INVALID_PARAMETER;
  Profile* profile = FindProfile(TheStore(), profileName_);
  if (!profile) return MAPI_E_NOT_FOUND;
  // All 16 raw bytes, zeros included, form the key, as in the map that the store fills from 32
  // hexadecimal digits.
  std::string key(reinterpret_cast<const char*>(uid->ab), sizeof uid->ab);
  auto found = profile->sections.find(key);
  bool refuses =
      profile->refuseForceAccess || (found != profile->sections.end() && found->second.refuseForceAccess);
  if (checkAccess && (flags & MAPI_FORCE_ACCESS) && refuses) return MAPI_E_NO_ACCESS;
  *section = new ProfileSection(*profile->name, key, (flags & MAPI_MODIFY) != 0);
  return S_OK;
}

HRESULT ServiceAdmin::GetMsgServiceTable(ULONG flags, IMAPITable** table) {
  Table* made = nullptr;
  return SimulatedCall(
      "IMsgServiceAdmin::GetMsgServiceTable", table, made, S_OK,
      [&] {
        const Profile* profile = FindProfile(TheStore(), profileName_);
        if (!profile) return MAPI_E_NOT_FOUND;
        std::vector<TableRow> rows;
        rows.reserve(profile->services.size());
        for (const auto& s : profile->services) {
          TableRow row;
          // An absent value adds no cell, so that a row set reports the column as PT_ERROR instead
          // of an empty string.
          if (s.serviceName) row.push_back(Cell{PR_SERVICE_NAME_A, *s.serviceName});
          if (s.displayName) row.push_back(Cell{PR_DISPLAY_NAME_A, *s.displayName});
          if (s.sectionUid) row.push_back(Cell{PR_EMSMDB_SECTION_UID, *s.sectionUid});
          rows.push_back(std::move(row));
        }
        made = new Table({PR_SERVICE_NAME_A, PR_DISPLAY_NAME_A, PR_EMSMDB_SECTION_UID}, std::move(rows));
        return S_OK;
      },
      [&](const CallEnd& end) {
        Journal("GetMsgServiceTable", " flags=" + Hex32(flags) + end.Text(" out=" + ObjectName(made)));
      });
}

HRESULT ServiceAdmin::OpenProfileSection(MAPIUID* uid, const IID* iid, ULONG flags, IProfSect** section) {
  IProfSect* opened = nullptr;
  return SimulatedCall(
      "IMsgServiceAdmin::OpenProfileSection", section, opened, S_OK,
      [&] { return Open(uid, flags, true, &opened); },
      [&](const CallEnd& end) {
        Journal("OpenProfileSection", " uid=" + UidText(uid) + " interface=" + InterfaceText(iid) +
                                          " flags=" + Hex32(flags) + end.Text(" out=" + SectionName(opened)));
      });
}

// Refuses every identifier, IUnknown's included, but still clears the out pointer.
HRESULT SectionOpener::QueryInterface(REFIID, void** out) {
  ProviderCallTimer timer;
  if (out) *out = nullptr;
  JournalLine("ISectionOpener::QueryInterface #" + std::to_string(owner_->Number()) + Arrow(E_NOINTERFACE));
  return E_NOINTERFACE;
}

ULONG SectionOpener::AddRef() {
  ProviderCallTimer timer;
  JournalLine("ISectionOpener::AddRef #" + std::to_string(owner_->Number()));
  return owner_->AddRef();
}

// The owner's count drops, so a last release through the opener retires the whole administration
// object.
ULONG SectionOpener::Release() {
  ProviderCallTimer timer;
  JournalLine("ISectionOpener::Release #" + std::to_string(owner_->Number()));
  return owner_->Release();
}

HRESULT SectionOpener::OpenSection(MAPIUID* uid, ULONG flags, IProfSect** section) {
  IProfSect* opened = nullptr;
  return SimulatedCall(
      "ISectionOpener::OpenSection", section, opened, S_OK,
      [&] { return owner_->Open(uid, flags, false, &opened); },
      [&](const CallEnd& end) {
        JournalLine("ISectionOpener::OpenSection #" + std::to_string(owner_->Number()) + " uid=" +
                    UidText(uid) + " flags=" + Hex32(flags) + end.Text(" out=" + SectionName(opened)));
      });
}
