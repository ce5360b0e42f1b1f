#include "profile/property_presence.h"

#include "messaging/unique_interface.h"
#include "profile/exchange_account_walk.h"
#include "profile/property_lookup.h"
#include "profile/service_section_opener.h"

namespace {

// Keeps of the walk's events only whether the profile could be read.
class UnreadWatch final : public RunReport {
 public:
  void Report(const RunEvent& event) override {
    // An account without a section holds nothing; any other failure leaves the state unknown.
    if (InfoOf(event).exitClass == ExitClass::kFailure &&
        !std::holds_alternative<events::NotExchange>(event)) {
      unread = true;
    }
  }
  bool unread = false;
};

}  // namespace

PropertyPresence FindPropertyInAccounts(const std::string& profileName, ULONG propertyTag) {
  UnreadWatch watch;
  bool held = false;
  WalkExchangeAccounts(watch, profileName, [&](IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid) {
    UniqueInterface<IProfSect> section;
    const HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, 0, section.Out());
    if (hr < 0 || !section) {
      watch.unread = true;
      return;
    }
    const PropertyRead read = ReadProperty(section.get(), propertyTag);  // freed before the release
    if (read.answer == PropertyAnswer::kLocated) held = true;
    if (read.answer == PropertyAnswer::kErrorValue || read.answer == PropertyAnswer::kNotLocated) {
      watch.unread = true;
    }
  });
  if (held) return PropertyPresence::kHeld;
  return watch.unread ? PropertyPresence::kUnknown : PropertyPresence::kAbsent;
}
