// The one way into an account's Exchange Global Profile section.
#pragma once

#include <windows.h>

#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "messaging/unique_interface.h"
#include "profile/operation.h"

enum class SectionAccess { kReadOnly, kModify };

// A what-if opens read-only what the real run would change.
constexpr SectionAccess AccessToChange(Effect effect) {
  return effect == Effect::kWhatIf ? SectionAccess::kReadOnly : SectionAccess::kModify;
}

// An opened section, or the open's failure (a success code where the open gave no section).
struct AccountSection {
  UniqueInterface<IProfSect> section;
  HRESULT code = S_OK;

  explicit operator bool() const { return code >= 0 && section; }
  IProfSect* operator->() const { return section.get(); }
  IProfSect* get() const { return section.get(); }
};

// Opens the section of that UID with forced access (see OpenServiceSectionForced); the service
// administration object is borrowed.
AccountSection OpenAccountSection(IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid, SectionAccess access);
