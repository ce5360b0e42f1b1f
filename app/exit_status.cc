#include "app/exit_status.h"

namespace {

constexpr int kNothingFoundOrAllDone = 0;
constexpr int kFound = 1;
constexpr int kFailure = 2;
constexpr int kNoProfile = 3;

}  // namespace

int ExitStatus(const RunOptions& options, const RunOutcome& outcome) {
  if (!options.outcomeStatus) return 0;
  // A what-if tells whether the real run would change anything.
  if (EffectOf(options.request) == Effect::kWhatIf) {
    if (outcome.failed) return kFailure;
    if (outcome.noProfile) return kNoProfile;
    return outcome.wouldChange ? kFound : kNothingFoundOrAllDone;
  }
  // Under -a a profile without a backup is no failure while another profile has one.
  const Operation operation = OperationOf(options.request);
  const bool noBackupAnywhere = operation == Operation::kRestore && outcome.profilesWithBackup == 0 &&
                                outcome.profilesWithoutBackup > 0;
  if (outcome.failed || noBackupAnywhere) return kFailure;
  if (outcome.noProfile) return kNoProfile;
  if (operation == Operation::kLocate && outcome.propertyFound) return kFound;
  return kNothingFoundOrAllDone;
}
