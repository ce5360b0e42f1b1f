#include "profile/service_section_opener.h"

#include <cstring>
#include <utility>

#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "profile/memory_probe.h"

namespace {

// The internal section opener of the platform's service administration object, or null where
// the object holds none. The opener is borrowed: no reference is taken or given back. The
// object may be of another layout than the platform's (another provider, a smaller object), so
// nothing is followed that is not plausibly the opener: the pointer's bytes must be readable,
// the pointer must lead to a readable object with a readable method table, and the opening
// method must lie in the code of a loaded module. That module need not be the bound one: a
// messaging stub's objects live in the module that the stub loaded.
ISectionOpener* InternalSectionOpener(IMsgServiceAdmin* serviceAdmin) {
#if defined(_WIN64)
  (void)serviceAdmin;
  return nullptr;
#else
  const BYTE* place = reinterpret_cast<const BYTE*>(serviceAdmin) + kSectionOpenerOffset;
  if (!IsReadableMemory(place, sizeof(ISectionOpener*))) return nullptr;
  ISectionOpener* opener = nullptr;
  std::memcpy(&opener, place, sizeof opener);
  if (opener == nullptr || !IsReadableMemory(opener, sizeof(void*))) return nullptr;
  const void* const* methods = nullptr;
  std::memcpy(&methods, static_cast<const void*>(opener), sizeof methods);
  // The opening method follows the three of IUnknown.
  constexpr size_t kOpenSectionSlot = 3;
  if (!IsReadableMemory(methods, (kOpenSectionSlot + 1) * sizeof(void*))) return nullptr;
  if (!IsModuleCode(methods[kOpenSectionSlot])) return nullptr;
  return opener;
#endif
}

}  // namespace

HRESULT OpenServiceSectionForced(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid, const IID* interfaceId,
                                 ULONG flags, IProfSect** section) {
  const HRESULT forced =
      serviceAdmin->OpenProfileSection(sectionUid, interfaceId, flags | MAPI_FORCE_ACCESS, section);
  if (forced >= 0) return forced;

  // A section that the failed attempt left behind is given back before the slot is reused.
  UniqueInterface<IProfSect> leftover(std::exchange(*section, nullptr));
  leftover.reset();

  ISectionOpener* opener = InternalSectionOpener(serviceAdmin);
  // Without a plausible opener the section cannot be opened: the forced attempt's failure stands.
  if (opener == nullptr) return forced;
  return opener->OpenSection(sectionUid, flags & ~MAPI_FORCE_ACCESS, section);
}
