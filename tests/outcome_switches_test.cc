// The switches -r (restore) and -e (exit status): which argument lists describe a run, and the
// exit status that each outcome of a run gives, with and without -e.
#include "app/exit_status.h"
#include "app/parse_arguments.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/argument_vector.h"

namespace {

// One argument list and what the parser should make of it. restore and outcome are compared only
// where run is true, so the zeros in refused rows claim nothing.
struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  bool run;
  bool restore;
  bool outcome;
};

class OutcomeSwitchParsing : public ::testing::TestWithParam<ParseCase> {};

// With run false, a kind other than kRun is enough to pass; the status of such lists is checked by
// UsageStatus further down.
TEST_P(OutcomeSwitchParsing, SetsTheSwitchesOrDescribesNoRun) {
  const ParseCase& c = GetParam();
  ArgumentVector arguments(c.arguments);
  const CommandLine command = ParseArguments(arguments.Count(), arguments.Vector());
  // Ends the case on a wrong kind, so that options are not read from a command line that describes
  // no run. The printed mistake tells why the parser refused a list.
  ASSERT_EQ(command.kind == CommandKind::kRun, c.run) << command.mistake;
  if (c.run) {
    EXPECT_EQ(command.options.restoreProperty, c.restore);
    EXPECT_EQ(command.options.outcomeStatus, c.outcome);
  }
}

// The three numbers are run, restore and outcome. In {"-p", "-r", "6620001E"} the profile is
// called -r, so the row expects 1, 0, 0: a run that restores nothing. GoogleTest builds the test
// names from name, so each must be unique in its list and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutcomeSwitchParsing,
    ::testing::Values(ParseCase{"Restore", {"-r", "6620001E"}, 1, 1, 0},
                      ParseCase{"RestoreAnyLeadAnyCase", {"/R", "6620001E"}, 1, 1, 0},
                      ParseCase{"RestoreIsOneLetter", {"\\restore", "6620001E"}, 0, 0, 0},
                      ParseCase{"RestoreNamedProfile", {"-p", "Work", "-r", "6620001E"}, 1, 1, 0},
                      ParseCase{"RestoreEveryProfile", {"-a", "-r", "6620001E"}, 1, 1, 0},
                      ParseCase{"RestoreWithoutTag", {"-r"}, 0, 0, 0},
                      ParseCase{"RestoreWithDelete", {"-r", "-d", "6620001E"}, 0, 0, 0},
                      ParseCase{"DeleteWithRestore", {"/D", "/r", "6620001E"}, 0, 0, 0},
                      ParseCase{"RestoreWithList", {"-r", "-l"}, 0, 0, 0},
                      ParseCase{"RestoreWithListAndTag", {"-l", "-r", "6620001E"}, 0, 0, 0},
                      ParseCase{"ProfileNamedLikeTheSwitch", {"-p", "-r", "6620001E"}, 1, 0, 0},
                      ParseCase{"Outcome", {"-e", "6620001E"}, 1, 0, 1},
                      ParseCase{"OutcomeAnyLeadAnyCase", {"6620001E", "/E"}, 1, 0, 1},
                      ParseCase{"OutcomeWithDelete", {"-d", "-e", "6620001E"}, 1, 0, 1},
                      ParseCase{"OutcomeWithRestore", {"-e", "-r", "6620001E"}, 1, 1, 1},
                      ParseCase{"OutcomeWithList", {"-e", "-l"}, 1, 0, 1},
                      ParseCase{"OutcomeWithEveryProfile", {"-a", "-e", "-l"}, 1, 0, 1},
                      ParseCase{"OutcomeWithoutTag", {"-e"}, 0, 0, 0},
                      ParseCase{"ProfileNamedLikeOutcome", {"-p", "-e", "6620001E"}, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// For lists that describe no run: status is what the parser itself puts in usageStatus, as there
// is no outcome to derive one from.
struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
};

class UsageStatus : public ::testing::TestWithParam<UsageCase> {};

// A name taken by -p still counts here, but not in a run: {"-p", "-e"} lacks a tag and gives 2,
// while the same pair followed by a tag is a run with outcomeStatus off, as
// ProfileNamedLikeOutcome above expects.
TEST_P(UsageStatus, TwoWhenAnyArgumentNamesOutcomeUnlessHelpIsAskedFor) {
  const UsageCase& c = GetParam();
  ArgumentVector arguments(c.arguments);
  const CommandLine command = ParseArguments(arguments.Count(), arguments.Vector());
  // A row that turned out to be a run would have no usage status worth comparing, so it stops here
  // as a fault of the table.
  ASSERT_NE(command.kind, CommandKind::kRun) << "the case must show usage";
  EXPECT_EQ(command.usageStatus, c.status);
}

// In {"-k", "2", "1", "/E"} the 2 is the count and the 1 a tag, which -k refuses without -d; the
// /E then makes the status 2 instead of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageStatus,
    ::testing::Values(UsageCase{"NoArguments", {}, 0}, UsageCase{"Question", {"-?"}, 0},
                      UsageCase{"RestoreWithDelete", {"-r", "-d", "1"}, 0},
                      UsageCase{"OutcomeAlone", {"-e"}, 2}, UsageCase{"OutcomeUpperCase", {"/E"}, 2},
                      // A word that only starts like -e does not ask for the outcome.
                      UsageCase{"OutcomeLongForm", {"\\exit"}, 0},
                      // -? asked for is no mistake.
                      UsageCase{"OutcomeWithQuestion", {"-e", "-?"}, 0},
                      // The parse stops at -x; the -e after it counts all the same.
                      UsageCase{"OutcomeAfterTheFault", {"-x", "-e", "1"}, 2},
                      UsageCase{"OutcomeWithRestoreAndList", {"-r", "-l", "-e"}, 2},
                      // Wherever it stands: also where -p would have taken it as a name.
                      UsageCase{"OutcomeAsProfileName", {"-p", "-e"}, 2},
                      UsageCase{"KeepWithoutCount", {"-e", "-k"}, 2},
                      UsageCase{"DeleteKeepingNone", {"-e", "-d", "-k", "0", "1"}, 2},
                      UsageCase{"KeepWithATagAlone", {"-k", "2", "1", "/E"}, 2},
                      UsageCase{"KeepCountNotADigit", {"-k", "x"}, 0},
                      UsageCase{"ELetterNotLeading", {"e", "-x"}, 0}, UsageCase{"ELetterThird", {"-xe"}, 0},
                      // -c changes nothing in the usage's status.
                      UsageCase{"TableAlone", {"-c"}, 0}, UsageCase{"TableWithOutcome", {"-c", "-e"}, 2},
                      UsageCase{"TableWithOutcomeAndQuestion", {"/E", "/C", "-?"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// options and outcome are put together by the helpers below, so a status can be tested without
// parsing arguments or touching a profile.
struct StatusCase {
  const char* name;
  RunOptions options;
  RunOutcome outcome;
  int status;
};

// Locating is what a run does when no action switch is set, so the default options stand for it.
RunOptions Locate() { return RunOptions{}; }
RunOptions Delete() {
  RunOptions o;
  o.deleteProperty = true;
  return o;
}
RunOptions Restore() {
  RunOptions o;
  o.restoreProperty = true;
  return o;
}
RunOptions List() {
  RunOptions o;
  o.listProperties = true;
  return o;
}
// Changes its own copy and returns it, so the wrappers nest: WithOutcome(WhatIf(Delete())) sets
// deleteProperty, then whatIf, then outcomeStatus.
RunOptions WhatIf(RunOptions o) {
  o.whatIf = true;
  return o;
}
RunOptions WithOutcome(RunOptions o) {
  o.outcomeStatus = true;
  return o;
}
// These fill RunOutcome by position: found, failed, no profile, the two backup counts and, last,
// whether something would change. The first three all take a bool, so reordering those members
// would still compile and quietly swap their meanings.
RunOutcome Found() { return {true, false, false, 0, 0}; }
RunOutcome Failed() { return {false, true, false, 0, 0}; }
RunOutcome FoundAndFailed() { return {true, true, false, 0, 0}; }
RunOutcome NoProfile() { return {false, false, true, 0, 0}; }
RunOutcome NoProfileAndFailed() { return {false, true, true, 0, 0}; }
// Counts profiles, so Backups(1, 1) stands for two of them, one with a backup to restore and one
// without.
RunOutcome Backups(unsigned with, unsigned without) { return {false, false, false, with, without}; }
RunOutcome WouldChange() { return {false, false, false, 0, 0, true}; }
RunOutcome WouldChangeAndFailed() { return {false, true, false, 0, 0, true}; }

class ExitStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, StatusOfTheOutcome) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(ExitStatus(c.options, c.outcome), c.status);
}

// With -e a failure gives 2 even beside a find, a missing profile or a would-be change; a missing
// profile alone gives 3. What gives 1 depends on the action: a find when locating, a would-be
// change in a what-if, while a delete that found its property ends with 0. A restore gives 2 when
// no profile had a backup, as in Backups(0, 1), but 0 for Backups(1, 1). Without -e each row
// expects 0, a failed run included.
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
        StatusCase{"RestoreWithBackup", WithOutcome(Restore()), Backups(1, 0), 0},
        StatusCase{"RestorePresentIsNoFind", WithOutcome(Restore()), {true, false, false, 1, 0}, 0},
        StatusCase{"RestoreWithoutBackup", WithOutcome(Restore()), Backups(0, 1), 2},
        StatusCase{"RestoreOneOfTwoProfilesWithBackup", WithOutcome(Restore()), Backups(1, 1), 0},
        StatusCase{"RestoreNoProfile", WithOutcome(Restore()), NoProfile(), 3},
        // A what-if tells whether the real run would change anything, whatever it found.
        StatusCase{"WhatIfWouldChange", WithOutcome(WhatIf(Delete())), WouldChange(), 1},
        StatusCase{"WhatIfNothingToChange", WithOutcome(WhatIf(Delete())), {}, 0},
        StatusCase{"WhatIfFoundIsNoChange", WithOutcome(WhatIf(Delete())), Found(), 0},
        StatusCase{"WhatIfFailedWins", WithOutcome(WhatIf(Delete())), WouldChangeAndFailed(), 2},
        StatusCase{"WhatIfNoProfile", WithOutcome(WhatIf(Restore())), NoProfile(), 3},
        StatusCase{"WhatIfRestoreWithoutBackupChangesNothing", WithOutcome(WhatIf(Restore())), Backups(0, 1),
                   0},
        StatusCase{"WhatIfWithoutOutcome", WhatIf(Delete()), WouldChange(), 0},
        StatusCase{"WithoutOutcomeFound", Locate(), Found(), 0},
        StatusCase{"WithoutOutcomeFailed", Delete(), Failed(), 0},
        StatusCase{"WithoutOutcomeNoProfile", Locate(), NoProfile(), 0},
        StatusCase{"WithoutOutcomeNoBackup", Restore(), Backups(0, 1), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
