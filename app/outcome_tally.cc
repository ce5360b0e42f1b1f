#include "app/outcome_tally.h"

void OutcomeTally::Report(const RunEvent& event) {
  switch (InfoOf(event).exitClass) {
    case ExitClass::kNone:
      break;
    case ExitClass::kFound:
      outcome_.propertyFound = true;
      break;
    case ExitClass::kFailure:
      outcome_.failed = true;
      break;
    case ExitClass::kNoProfile:
      outcome_.noProfile = true;
      break;
    case ExitClass::kWouldChange:
      outcome_.wouldChange = true;
      break;
  }
}
