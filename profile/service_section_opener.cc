#include "profile/service_section_opener.h"

#include <cstring>
#include <utility>

#include "messaging/constants.h"
#include "messaging/unique_interface.h"

namespace {

// The internal section opener of the platform's service administration object, or null where
// the object holds none. The opener is borrowed: no reference is taken or given back.
ISectionOpener* InternalSectionOpener(IMsgServiceAdmin* serviceAdmin) {
#if defined(_WIN64)
  (void)serviceAdmin;
  return nullptr;
#else
  ISectionOpener* opener = nullptr;
  std::memcpy(&opener, reinterpret_cast<const BYTE*>(serviceAdmin) + kSectionOpenerOffset,
              sizeof opener);
  return opener;
#endif
}

}  // namespace

HRESULT OpenServiceSectionForced(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                                 const IID* interfaceId, ULONG flags, IProfSect** section) {
  const HRESULT forced =
      serviceAdmin->OpenProfileSection(sectionUid, interfaceId, flags | MAPI_FORCE_ACCESS, section);
  if (forced >= 0) return forced;

  // A section that the failed attempt left behind is given back before the slot is reused.
  UniqueInterface<IProfSect> leftover(std::exchange(*section, nullptr));
  leftover.reset();

  ISectionOpener* opener = InternalSectionOpener(serviceAdmin);
  // Without an opener the section cannot be opened: the forced attempt's failure stands.
  if (opener == nullptr) return forced;
  return opener->OpenSection(sectionUid, flags & ~MAPI_FORCE_ACCESS, section);
}
