#include "profile/account_section.h"

#include "messaging/constants.h"
#include "profile/service_section_opener.h"

AccountSection OpenAccountSection(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid, SectionAccess access) {
  AccountSection opened;
  const ULONG flags = access == SectionAccess::kModify ? MAPI_MODIFY : 0;
  opened.code = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, flags, opened.section.Out());
  return opened;
}
