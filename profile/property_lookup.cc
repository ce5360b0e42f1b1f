#include "profile/property_lookup.h"

#include "messaging/constants.h"

namespace {

PropertyAnswer ClassifyPropertyAnswer(HRESULT result, const SPropValue* first, ULONG propertyTag) {
  if (result < 0) return PropertyAnswer::kNotLocated;
  // This is a success code, so it has to be singled out before the general success check below.
  if (result == MAPI_W_ERRORS_RETURNED) {
    if (first != nullptr && PROP_TYPE(first->ulPropTag) == PT_ERROR && first->Value.err != MAPI_E_NOT_FOUND) {
      return PropertyAnswer::kErrorValue;
    }
    return PropertyAnswer::kNotFound;
  }
  // The platform always gives a value array with a success code; one without it is no answer.
  if (first == nullptr || first->ulPropTag != propertyTag) return PropertyAnswer::kNotLocated;
  return PropertyAnswer::kLocated;
}

}  // namespace

PropertyRead ReadProperty(IProfSect* section, ULONG propertyTag) {
  SizedSPropTagArray<1> requested{1, {propertyTag}};
  PropertyRead read;
  ULONG count = 0;
  read.result = section->GetProps(requested.get(), 0, &count, read.values.Out());
  // Points into the buffer that values owns, so it is valid only while that buffer lives.
  read.first = read.values && count > 0 ? read.values.get() : nullptr;
  read.answer = ClassifyPropertyAnswer(read.result, read.first, propertyTag);
  return read;
}

HRESULT UnreadCode(const PropertyRead& read) {
  return read.answer == PropertyAnswer::kErrorValue ? read.first->Value.err : read.result;
}

void ReportUnreadProperty(RunReport& report, const AccountPlace& place, const PropertyRead& read) {
  report.Report(events::Unreadable{
      .where = place, .code = UnreadCode(read), .errorValue = read.answer == PropertyAnswer::kErrorValue});
}
