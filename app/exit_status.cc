#include "app/exit_status.h"

namespace {

constexpr int kNothingFoundOrAllDone = 0;
constexpr int kFound = 1;
constexpr int kFailure = 2;
constexpr int kNothingToExamine = 3;

}  // namespace

int ExitStatus(const RunOptions& options, const RunOutcome& outcome) {
  if (!options.outcomeStatus) return 0;
  // A what-if tells whether the real run would change anything.
  if (EffectOf(options.request) == Effect::kWhatIf) {
    if (outcome.failed) return kFailure;
    if (outcome.noProfile) return kNothingToExamine;
    return outcome.wouldChange ? kFound : kNothingFoundOrAllDone;
  }
  if (outcome.failed) return kFailure;
  if (outcome.noProfile) return kNothingToExamine;
  if (OperationOf(options.request) == Operation::kLocate && outcome.propertyFound) return kFound;
  return kNothingFoundOrAllDone;
}
