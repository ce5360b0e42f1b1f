// The one line per profile (-q) over scripted events: each profile's outcome words with their
// counts in the order of first occurrence, a profile without rows, the run's own outcomes, and
// every kind of the table.
#include "app/quiet_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/captured_stream.h"
#include "tests/support/every_event_kind.h"

namespace {

constexpr HRESULT kDenied = static_cast<HRESULT>(0x80070005);

AccountPlace At(std::string_view profile, std::string_view account) {
  return {.profile = profile, .account = account, .tag = 0x6620001E};
}

std::string Quiet(const std::vector<RunEvent>& events) {
  CapturedPrinter out;
  QuietReport quiet(out.printer);
  for (const RunEvent& event : events) quiet.Report(event);
  quiet.Finish();
  EXPECT_FALSE(out.stream.binary);
  return out.stream.bytes;
}

struct QuietCase {
  const char* name;
  std::vector<RunEvent> events;
  std::string lines;
};

class QuietLines : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietLines, OneLinePerProfile) { EXPECT_EQ(Quiet(GetParam().events), GetParam().lines); }

const std::vector<QuietCase> kCases = {
    {"ADeleteRun",
     {events::Banner{}, events::ProfileStart{.profile = "Work"}, events::PropertyHeader{.tag = 0x6620001E},
      events::BackupStart{.profile = "Work"}, events::BackedUp{.profile = "Work", .backup = "W-b"},
      events::WalkStart{}, events::AccountStart{.account = "A"},
      events::Deleted{.where = At("Work", "A"), .value = nullptr}, events::AccountStart{.account = "B"},
      events::Unopened{.where = At("Work", "B"), .code = kDenied}, events::AccountStart{.account = "C"},
      events::Deleted{.where = At("Work", "C"), .value = nullptr}},
     "Work: 1 backed-up, 2 deleted, 1 unopened\n"},
    // The words of rows that share one (two kinds of backup-failed) count together.
    {"KindsOfOneWord",
     {events::ProfileStart{.profile = "Work"}, events::BackupRefused{.profile = "Work", .code = kDenied},
      events::BackupUnavailable{.profile = "Work", .code = kDenied},
      events::InNoBackup{.where = At("Work", "A")}, events::InNoBackupOfNone{.where = At("Work", "B")}},
     "Work: 2 backup-failed, 2 in-no-backup\n"},
    // A name the profile table does not hold: no profile was started, and the outcome has its line.
    {"ANamedProfileThatIsNot",
     {events::Banner{}, events::NoProfileNamed{.profile = "Wrok"}},
     "Wrok: 1 no-profile\n"},
    {"AProfileWithoutRows",
     {events::ProfileStart{.profile = "Work"}, events::WalkStart{}},
     "Work: nothing\n"},
    {"EveryProfile",
     {events::Banner{}, events::ProfileStart{.profile = "Work"}, events::NotFound{.where = At("Work", "A")},
      events::ProfileSeparator{}, events::ProfileStart{.profile = "Home"},
      events::Located{.where = At("Home", "A"), .value = nullptr}, events::NotFound{.where = At("Home", "B")},
      events::Located{.where = At("Home", "C"), .value = nullptr}, events::ProfileSeparator{},
      events::ProfileStart{.profile = "Empty"}},
     "Work: 1 not-found\nHome: 2 located, 1 not-found\nEmpty: nothing\n"},
    // A name is printed as it is, ANSI bytes and a colon of its own included.
    {"ANameAsItIs",
     {events::ProfileStart{.profile = "B\xFCro: 2"}, events::NoBackup{.profile = "B\xFCro: 2"}},
     "B\xFCro: 2: 1 no-backup\n"},
    {"NoProfile", {events::Banner{}, events::NoProfile{}}, "no-profile\n"},
    {"NoDefaultProfile", {events::Banner{}, events::NoDefaultProfile{.profiles = 2}}, "no-default-profile\n"},
    {"NoMailClient", {events::Banner{}, events::NoMailClient{}}, "no-mail-client\n"},
    {"ClientRunning",
     {events::Banner{}, events::WhatIfStart{}, events::ClientRunning{.processId = 7}},
     "client-running\n"},
    {"MapiFailed",
     {events::Banner{}, events::MapiFailed{.code = kDenied, .noProvider = false, .otherBitness = false}},
     "mapi-failed\n"},
    {"NothingAtAll", {events::Banner{}}, ""},
};

INSTANTIATE_TEST_SUITE_P(Runs, QuietLines, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every kind of the table: a step prints nothing, an outcome of a profile counts in its line, one
// of the run prints its word alone.
TEST(QuietReport, EveryKindOfTheTable) {
  for (const RunEvent& event : OneEventOfEachKind()) {
    const EventInfo info = InfoOf(event);
    SCOPED_TRACE(info.name);
    const std::string lines = Quiet({events::ProfileStart{.profile = "P"}, event});
    if (std::holds_alternative<events::ProfileStart>(event)) {
      EXPECT_EQ(lines, "P: nothing\n: nothing\n");
    } else if (info.scope == RowScope::kNone) {
      EXPECT_EQ(lines, "P: nothing\n");
    } else if (info.scope == RowScope::kRun) {
      EXPECT_EQ(lines, std::string(info.outcome) + "\nP: nothing\n");
    } else {
      EXPECT_EQ(lines, std::string("P: 1 ") + info.outcome + "\n");
    }
  }
}

// A profile's line is printed whole once the profile is over, and Finish prints it only once.
TEST(QuietReport, EachLineOnceAndWhole) {
  CapturedPrinter out;
  QuietReport quiet(out.printer);
  quiet.Report(events::ProfileStart{.profile = "Work"});
  quiet.Report(events::NotFound{.where = At("Work", "A")});
  EXPECT_EQ(out.stream.bytes, "");
  quiet.Finish();
  quiet.Finish();
  EXPECT_EQ(out.stream.bytes, "Work: 1 not-found\n");
  EXPECT_EQ(out.stream.writes.size(), 1u);
}

}  // namespace
