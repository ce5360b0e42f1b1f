// The exit status that each outcome of a run gives, with and without -e.
#include "app/exit_status.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct StatusCase {
  const char* name;
  RunOptions options;
  RunOutcome outcome;
  int status;
};

RunOptions Of(OperationRequest request) {
  RunOptions o;
  o.request = request;
  return o;
}
RunOptions Locate() { return Of(LocateRequest{}); }
RunOptions Delete() { return Of(DeleteRequest{}); }
RunOptions Restore() { return Of(RestoreRequest{}); }
RunOptions List() { return Of(ListRequest{}); }
RunOptions WhatIf(RunOptions o) {
  if (auto* r = std::get_if<DeleteRequest>(&o.request)) r->effect = Effect::kWhatIf;
  if (auto* r = std::get_if<RestoreRequest>(&o.request)) r->effect = Effect::kWhatIf;
  return o;
}
RunOptions WithOutcome(RunOptions o) {
  o.outcomeStatus = true;
  return o;
}
RunOutcome Found() { return {true, false, false}; }
RunOutcome Failed() { return {false, true, false}; }
RunOutcome FoundAndFailed() { return {true, true, false}; }
RunOutcome NoProfile() { return {false, false, true}; }
RunOutcome NoProfileAndFailed() { return {false, true, true}; }
RunOutcome WouldChange() { return {false, false, false, true}; }
RunOutcome WouldChangeAndFailed() { return {false, true, false, true}; }

class ExitStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, StatusOfTheOutcome) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(ExitStatus(c.options, c.outcome), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusTest,
    ::testing::Values(
        StatusCase{"LocateNothing", WithOutcome(Locate()), {}, 0},
        StatusCase{"LocateFound", WithOutcome(Locate()), Found(), 1},
        StatusCase{"LocateFoundAndFailed", WithOutcome(Locate()), FoundAndFailed(), 2},
        StatusCase{"LocateFailed", WithOutcome(Locate()), Failed(), 2},
        StatusCase{"NoProfile", WithOutcome(Locate()), NoProfile(), 3},
        StatusCase{"NoProfileAfterAFailedRead", WithOutcome(Locate()), NoProfileAndFailed(), 2},
        StatusCase{"DeleteDone", WithOutcome(Delete()), Found(), 0},
        StatusCase{"DeleteFailed", WithOutcome(Delete()), FoundAndFailed(), 2},
        StatusCase{"ListDone", WithOutcome(List()), {}, 0},
        // A restore tells by its accounts: one that lacks the property in no backup is a failure.
        StatusCase{"RestoreDone", WithOutcome(Restore()), {}, 0},
        StatusCase{"RestorePresentIsNoFind", WithOutcome(Restore()), Found(), 0},
        StatusCase{"RestoreFailed", WithOutcome(Restore()), Failed(), 2},
        StatusCase{"RestoreNoProfile", WithOutcome(Restore()), NoProfile(), 3},
        // A what-if tells whether the real run would change anything, whatever it found.
        StatusCase{"WhatIfWouldChange", WithOutcome(WhatIf(Delete())), WouldChange(), 1},
        StatusCase{"WhatIfNothingToChange", WithOutcome(WhatIf(Delete())), {}, 0},
        StatusCase{"WhatIfFoundIsNoChange", WithOutcome(WhatIf(Delete())), Found(), 0},
        StatusCase{"WhatIfFailedWins", WithOutcome(WhatIf(Delete())), WouldChangeAndFailed(), 2},
        StatusCase{"WhatIfNoProfile", WithOutcome(WhatIf(Restore())), NoProfile(), 3},
        StatusCase{"WhatIfRestoreFailed", WithOutcome(WhatIf(Restore())), Failed(), 2},
        StatusCase{"WhatIfRestoreNothingToChange", WithOutcome(WhatIf(Restore())), {}, 0},
        StatusCase{"WhatIfWithoutOutcome", WhatIf(Delete()), WouldChange(), 0},
        StatusCase{"WithoutOutcomeFound", Locate(), Found(), 0},
        StatusCase{"WithoutOutcomeFailed", Delete(), Failed(), 0},
        StatusCase{"WithoutOutcomeNoProfile", Locate(), NoProfile(), 0},
        StatusCase{"WithoutOutcomeRestoreFailed", Restore(), Failed(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
