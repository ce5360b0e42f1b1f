// Reading one property from a profile section, and what the answer of GetProps means: the
// property located, not there, or not readable.
#pragma once

#include <windows.h>

#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "messaging/unique_buffer.h"
#include "report/run_event.h"

enum class PropertyAnswer {
  kLocated,     // the value under the requested tag
  kNotFound,    // MAPI_W_ERRORS_RETURNED, and no error value other than MAPI_E_NOT_FOUND
  kErrorValue,  // MAPI_W_ERRORS_RETURNED with an error value of another code
  kNotLocated,  // a failure, or a success without the value under the requested tag
};

struct PropertyRead {
  HRESULT result = S_OK;
  UniqueBuffer<SPropValue> values;    // freed with the record
  const SPropValue* first = nullptr;  // the first value, when the answer holds one
  PropertyAnswer answer = PropertyAnswer::kNotLocated;
};

// GetProps of the one tag (flags 0, so that strings come back narrow) on the section. A failure
// counts first, then MAPI_W_ERRORS_RETURNED, then any other success, which counts as located only
// with the requested tag in the first value.
PropertyRead ReadProperty(IProfSect* section, ULONG propertyTag);

// The code that an unread answer carries: the error value's for kErrorValue, else the result.
HRESULT UnreadCode(const PropertyRead& read);

// Reports an answer that is neither located nor not found as unreadable, with UnreadCode.
void ReportUnreadProperty(RunReport& report, const AccountPlace& place, const PropertyRead& read);
