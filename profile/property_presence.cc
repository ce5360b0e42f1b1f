#include "profile/property_presence.h"

#include "profile/account_section.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_lookup.h"

PropertyPresence FindPropertyInAccounts(const std::string& profileName, ULONG propertyTag) {
  bool held = false;
  bool unread = false;
  const std::optional<WalkFailure> failure =
      WalkExchangeAccounts(profileName, [&](const ExchangeAccount& account) {
        // An account without a section holds nothing.
        if (account.sectionUid == nullptr) return;
        const AccountSection section =
            OpenAccountSection(account.serviceAdmin, account.sectionUid, SectionAccess::kReadOnly);
        // The delete opens the same section with more rights: one that does not open here
        // could not be changed either.
        if (!section) return;
        const PropertyRead read = ReadProperty(section.get(), propertyTag);  // freed before the release
        if (read.answer == PropertyAnswer::kLocated) held = true;
        if (read.answer == PropertyAnswer::kErrorValue || read.answer == PropertyAnswer::kNotLocated)
          unread = true;
      });
  if (held) return PropertyPresence::kHeld;
  return failure || unread ? PropertyPresence::kUnknown : PropertyPresence::kAbsent;
}
