// The run's report's other views over scripted events: the CSV table (its header, each outcome's
// row with its columns, CR LF row ends, the quoting of fields), the tally that the exit status is
// read from, and the hand-over of each event to several views in order.
#include "app/csv_report.h"
#include "app/outcome_tally.h"
#include "app/report_views.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messaging/constants.h"
#include "tests/fakes/fake_messaging.h"

namespace {

using K = RunEventKind;

constexpr char kHeader[] = "Profile,Account,Tag,Outcome,Value,Code,Backup\r\n";
constexpr char kBackup[] = "Work-KorvaneBackup-2026-03-05-09:07:02";

const SPropValue kLong = LongValue(0x66000003, 42);
const SPropValue kText = StringValue(0x6620001E, "mail.example.com");
const SPropValue kMultiValued = [] {
  SPropValue value{};
  value.ulPropTag = 0x6604101E;
  return value;
}();

HRESULT Code(unsigned value) { return static_cast<HRESULT>(value); }

// The table's bytes for the events, and the size of each write.
struct Table {
  std::string bytes;
  std::vector<size_t> writes;
};

Table Csv(const std::vector<RunEvent>& events) {
  Table table;
  CsvReport csv([&table](std::string_view bytes) {
    table.bytes.append(bytes);
    table.writes.push_back(bytes.size());
  });
  for (const RunEvent& event : events) csv.Report(event);
  return table;
}

// --- CsvField -----------------------------------------------------------------------------

struct FieldCase {
  const char* name;
  std::string text;
  std::string field;
};

class CsvFieldQuoting : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldQuoting, QuotesOnlyWhatNeedsIt) { EXPECT_EQ(CsvField(GetParam().text), GetParam().field); }

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldQuoting,
    ::testing::Values(
        FieldCase{"Empty", "", ""}, FieldCase{"Plain", "Mailbox - Ann", "Mailbox - Ann"},
        FieldCase{"BlankAndTabInside", "a b\tc", "a b\tc"},
        FieldCase{"OtherPunctuation", "a;b'c:d", "a;b'c:d"},
        FieldCase{"AnsiBytes", "Caf\xE9 \xFF", "Caf\xE9 \xFF"},
        FieldCase{"Comma", "Ann, Desk", "\"Ann, Desk\""},
        FieldCase{"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""}, FieldCase{"QuoteAlone", "\"", "\"\"\"\""},
        FieldCase{"CarriageReturn", "a\rb", "\"a\rb\""}, FieldCase{"LineFeed", "a\nb", "\"a\nb\""},
        FieldCase{"LineEnd", "a\r\nb", "\"a\r\nb\""}, FieldCase{"LeadingBlank", " Ann", "\" Ann\""},
        FieldCase{"TrailingBlank", "Ann ", "\"Ann \""}, FieldCase{"LeadingTab", "\tAnn", "\"\tAnn\""},
        FieldCase{"TrailingTab", "Ann\t", "\"Ann\t\""}, FieldCase{"BlankAlone", " ", "\" \""},
        FieldCase{"Everything", " a,\"b\"\r\n\t", "\" a,\"\"b\"\"\r\n\t\""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- One row per outcome --------------------------------------------------------------------

struct RowCase {
  const char* name;
  RunEvent event;
  std::string row;  // without its CR LF
};

// A locate run of "Work" for 0x66000003, at its account "Mailbox - Ann".
const std::vector<RunEvent> kAtAnAccount = {
    {.kind = K::kBanner},
    {.kind = K::kProfileStart, .profile = "Work"},
    {.kind = K::kPropertyHeader, .tag = 0x66000003},
    {.kind = K::kWalkStart},
    {.kind = K::kAccountStart, .account = "Mailbox - Ann"},
};

class RowOfEachOutcome : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowOfEachOutcome, AfterAnAccountStarted) {
  std::vector<RunEvent> events = kAtAnAccount;
  events.push_back(GetParam().event);
  const Table table = Csv(events);
  EXPECT_EQ(table.bytes, kHeader + GetParam().row + "\r\n");
  // Each row is written as its event comes, whole.
  EXPECT_EQ(table.writes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    ProfileRows, RowOfEachOutcome,
    ::testing::Values(
        // Profile rows leave the account and the tag empty, also after an account started.
        RowCase{"BackedUp",
                {.kind = K::kBackedUp, .backup = kBackup},
                std::string("Work,,,backed-up,,,") + kBackup},
        RowCase{"BackupCopyRefused",
                {.kind = K::kBackupFailed, .code = Code(0x8004010F), .step = FailedStep::kCopyProfile},
                "Work,,,backup-failed,,0x8004010F,"},
        RowCase{
            "BackupWithoutAdministration",
            {.kind = K::kBackupFailed, .code = Code(0x80040605), .step = FailedStep::kProfileAdministration},
            "Work,,,backup-failed,,0x80040605,"},
        RowCase{"ProfileUnread",
                {.kind = K::kProfileUnread, .code = Code(0x8004010F), .step = FailedStep::kProfileServices},
                "Work,,,profile-unread,,0x8004010F,"},
        RowCase{"NoBackup", {.kind = K::kNoBackup}, "Work,,,no-backup,,,"},
        RowCase{"NoBackupTableUnread",
                {.kind = K::kNoBackup, .code = Code(0x8007000E), .step = FailedStep::kProfileTable},
                "Work,,,no-backup,,0x8007000E,"},
        RowCase{"BackupUnopened",
                {.kind = K::kBackupUnopened, .backup = kBackup, .code = Code(0x8004011D)},
                std::string("Work,,,backup-unopened,,0x8004011D,") + kBackup},
        RowCase{"BackupDeleted",
                {.kind = K::kBackupDeleted, .backup = kBackup},
                std::string("Work,,,backup-deleted,,,") + kBackup},
        RowCase{"BackupDeleteFailed",
                {.kind = K::kBackupDeleteFailed, .backup = kBackup, .code = Code(0x80070005)},
                std::string("Work,,,backup-delete-failed,,0x80070005,") + kBackup},
        RowCase{"BackupKeptDefault",
                {.kind = K::kBackupKeptDefault, .backup = kBackup},
                std::string("Work,,,backup-kept-default,,,") + kBackup},
        RowCase{"BackupsUntouched", {.kind = K::kBackupsUntouched}, "Work,,,backups-untouched,,,"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    AccountRows, RowOfEachOutcome,
    ::testing::Values(
        RowCase{
            "Located", {.kind = K::kLocated, .value = &kLong}, "Work,Mailbox - Ann,0x66000003,located,42,,"},
        RowCase{"LocatedText",
                {.kind = K::kLocated, .value = &kText},
                "Work,Mailbox - Ann,0x66000003,located,mail.example.com,,"},
        RowCase{"LocatedMultiValued",
                {.kind = K::kLocated, .value = &kMultiValued},
                "Work,Mailbox - Ann,0x66000003,located,,,"},
        RowCase{"NotFound", {.kind = K::kNotFound}, "Work,Mailbox - Ann,0x66000003,not-found,,,"},
        RowCase{"NotExchange", {.kind = K::kNotExchange}, "Work,Mailbox - Ann,0x66000003,not-exchange,,,"},
        RowCase{"UnreadableErrorValue",
                {.kind = K::kUnreadable, .code = Code(0x8004011D), .errorValue = true},
                "Work,Mailbox - Ann,0x66000003,unreadable,,0x8004011D,"},
        RowCase{"UnreadableRead",
                {.kind = K::kUnreadable, .code = Code(0x80004005)},
                "Work,Mailbox - Ann,0x66000003,unreadable,,0x80004005,"},
        RowCase{"UnreadableSuccessWithoutValue",
                {.kind = K::kUnreadable, .code = S_OK},
                "Work,Mailbox - Ann,0x66000003,unreadable,,0x00000000,"},
        RowCase{"Unopened",
                {.kind = K::kUnopened, .code = Code(0x80070005)},
                "Work,Mailbox - Ann,0x66000003,unopened,,0x80070005,"},
        RowCase{
            "Deleted", {.kind = K::kDeleted, .value = &kLong}, "Work,Mailbox - Ann,0x66000003,deleted,42,,"},
        RowCase{"DeleteFailed",
                {.kind = K::kDeleteFailed, .value = &kLong, .code = Code(0x80070005)},
                "Work,Mailbox - Ann,0x66000003,delete-failed,42,0x80070005,"},
        RowCase{"Present", {.kind = K::kPresent}, "Work,Mailbox - Ann,0x66000003,present,,,"},
        RowCase{"Restored",
                {.kind = K::kRestored, .backup = kBackup, .value = &kLong},
                std::string("Work,Mailbox - Ann,0x66000003,restored,42,,") + kBackup},
        RowCase{"RestoreFailed",
                {.kind = K::kRestoreFailed, .backup = kBackup, .value = &kLong, .code = Code(0x80070005)},
                "Work,Mailbox - Ann,0x66000003,restore-failed,,0x80070005,"},
        RowCase{"InNoBackup", {.kind = K::kInNoBackup}, "Work,Mailbox - Ann,0x66000003,in-no-backup,,,"},
        RowCase{"BackupUnread",
                {.kind = K::kBackupUnread, .backup = kBackup, .code = Code(0x80040115)},
                std::string("Work,Mailbox - Ann,0x66000003,backup-unread,,0x80040115,") + kBackup}),
    [](const auto& info) { return std::string(info.param.name); });

// A listing of "Work", at its account "Mailbox - Ann": no run's tag.
class ListingRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ListingRow, CarriesTheListedTagOrNone) {
  const Table table = Csv({{.kind = K::kBanner},
                           {.kind = K::kProfileStart, .profile = "Work"},
                           {.kind = K::kListStart},
                           {.kind = K::kAccountStart, .account = "Mailbox - Ann"},
                           GetParam().event});
  EXPECT_EQ(table.bytes, kHeader + GetParam().row + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListingRow,
    ::testing::Values(
        RowCase{"Listed",
                {.kind = K::kListed, .value = &kText},
                "Work,Mailbox - Ann,0x6620001E,listed,mail.example.com,,"},
        RowCase{"ListedMultiValued",
                {.kind = K::kListed, .value = &kMultiValued},
                "Work,Mailbox - Ann,0x6604101E,listed,,,"},
        RowCase{"NoProperties", {.kind = K::kNoProperties}, "Work,Mailbox - Ann,,no-properties,,,"},
        RowCase{"ListFailed",
                {.kind = K::kListFailed, .code = Code(0x8007000E)},
                "Work,Mailbox - Ann,,list-failed,,0x8007000E,"},
        RowCase{"NotExchange", {.kind = K::kNotExchange}, "Work,Mailbox - Ann,,not-exchange,,,"},
        RowCase{"Unopened",
                {.kind = K::kUnopened, .code = Code(0x80070005)},
                "Work,Mailbox - Ann,,unopened,,0x80070005,"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before any profile: no profile, no account.
TEST(CsvReport, RowsWithoutAProfile) {
  EXPECT_EQ(Csv({{.kind = K::kBanner}, {.kind = K::kMapiFailed, .code = Code(0x8004011D)}}).bytes,
            std::string(kHeader) + ",,,mapi-failed,,0x8004011D,\r\n");
  EXPECT_EQ(Csv({{.kind = K::kBanner}, {.kind = K::kNoProfile}}).bytes,
            std::string(kHeader) + ",,,no-profile,,,\r\n");
  EXPECT_EQ(Csv({{.kind = K::kBanner},
                 {.kind = K::kNoProfile, .code = Code(0x80040115), .step = FailedStep::kProfileTable}})
                .bytes,
            std::string(kHeader) + ",,,no-profile,,0x80040115,\r\n");
}

TEST(CsvReport, StepsHaveNoRow) {
  const Table table = Csv({{.kind = K::kBanner},
                           {.kind = K::kProfileSeparator},
                           {.kind = K::kProfileStart, .profile = "Work"},
                           {.kind = K::kPropertyHeader, .tag = 0x66000003},
                           {.kind = K::kListStart},
                           {.kind = K::kBackupStart, .profile = "Work"},
                           {.kind = K::kDeleteAnnounced},
                           {.kind = K::kWalkStart},
                           {.kind = K::kAccountStart, .account = "A"},
                           {.kind = K::kDeleteStarting, .value = &kLong},
                           {.kind = K::kBackupsFound, .count = 2},
                           {.kind = K::kRestoreStarting, .backup = kBackup, .value = &kLong},
                           {.kind = K::kPropertiesCounted, .count = 3},
                           {.kind = K::kHousekeepingStart},
                           {.kind = K::kBackupsCounted, .count = 2},
                           {.kind = K::kBackupDeleting, .backup = kBackup},
                           {.kind = K::kBackupsKept, .count = 1},
                           // A located property that is deleted next has the delete's row.
                           {.kind = K::kLocated, .value = &kLong, .deleteFollows = true}});
  EXPECT_EQ(table.bytes, kHeader);
}

// Two profiles of one run: each row carries its own profile, account and tag; a service without
// a display name has an empty account, not the one before.
TEST(CsvReport, ScriptedRunOfTwoProfiles) {
  const Table table = Csv({
      {.kind = K::kBanner},
      {.kind = K::kProfileStart, .profile = "Work"},
      {.kind = K::kPropertyHeader, .tag = 0x66000003},
      {.kind = K::kBackupStart, .profile = "Work"},
      {.kind = K::kBackedUp, .backup = kBackup},
      {.kind = K::kDeleteAnnounced},
      {.kind = K::kWalkStart},
      {.kind = K::kAccountStart, .account = "Mailbox - Ann"},
      {.kind = K::kLocated, .value = &kLong, .deleteFollows = true},
      {.kind = K::kDeleteStarting, .value = &kLong},
      {.kind = K::kDeleted, .value = &kLong},
      {.kind = K::kAccountStart},
      {.kind = K::kNotFound},
      {.kind = K::kProfileSeparator},
      {.kind = K::kProfileStart, .profile = "Home"},
      {.kind = K::kPropertyHeader, .tag = 0x6620001E},
      {.kind = K::kBackupStart, .profile = "Home"},
      {.kind = K::kBackupFailed, .code = Code(0x80040605), .step = FailedStep::kProfileAdministration},
      {.kind = K::kDeleteAnnounced},
      {.kind = K::kWalkStart},
      {.kind = K::kProfileUnread, .code = Code(0x80004005), .step = FailedStep::kServiceTable},
  });
  EXPECT_EQ(table.bytes, std::string(kHeader) + "Work,,,backed-up,,," + kBackup +
                             "\r\n"
                             "Work,Mailbox - Ann,0x66000003,deleted,42,,\r\n"
                             "Work,,0x66000003,not-found,,,\r\n"
                             "Home,,,backup-failed,,0x80040605,\r\n"
                             "Home,,,profile-unread,,0x80004005,\r\n");
}

// Every text field is quoted by the rule, and a line break in it stands as it is.
TEST(CsvReport, FieldsAreQuotedByTheRule) {
  const SPropValue value = StringValue(0x6620001E, "a,b\nc");
  const Table table =
      Csv({{.kind = K::kBanner},
           {.kind = K::kProfileStart, .profile = "Team, \"North\""},
           {.kind = K::kPropertyHeader, .tag = 0x6620001E},
           {.kind = K::kAccountStart, .account = " Ann\r\n"},
           {.kind = K::kRestored, .backup = "Team, \"North\"-KorvaneBackup-x", .value = &value}});
  EXPECT_EQ(table.bytes, std::string(kHeader) +
                             "\"Team, \"\"North\"\"\",\" Ann\r\n\",0x6620001E,restored,\"a,b\nc\",,"
                             "\"Team, \"\"North\"\"-KorvaneBackup-x\"\r\n");
}

// --- The tally ------------------------------------------------------------------------------

struct TallyCase {
  const char* name;
  RunEvent event;
  bool failed;
  bool found = false;
  bool noProfile = false;
  unsigned withBackup = 0;
  unsigned withoutBackup = 0;
};

class TallyOfEachEvent : public ::testing::TestWithParam<TallyCase> {};

TEST_P(TallyOfEachEvent, CountsWhatTheExitStatusTells) {
  const TallyCase& c = GetParam();
  OutcomeTally tally;
  tally.Report(c.event);
  const RunOutcome& outcome = tally.Outcome();
  EXPECT_EQ(outcome.failed, c.failed);
  EXPECT_EQ(outcome.propertyFound, c.found);
  EXPECT_EQ(outcome.noProfile, c.noProfile);
  EXPECT_EQ(outcome.profilesWithBackup, c.withBackup);
  EXPECT_EQ(outcome.profilesWithoutBackup, c.withoutBackup);
}

const RunEvent kTableUnread = {
    .kind = K::kNoProfile, .code = Code(0x8007000E), .step = FailedStep::kProfileTable};

INSTANTIATE_TEST_SUITE_P(
    Failures, TallyOfEachEvent,
    ::testing::Values(
        TallyCase{"MapiFailed", {.kind = K::kMapiFailed, .code = Code(0x8004011D)}, true},
        TallyCase{"BackupCopyRefused", {.kind = K::kBackupFailed, .step = FailedStep::kCopyProfile}, true},
        TallyCase{"BackupWithoutAdministration",
                  {.kind = K::kBackupFailed, .step = FailedStep::kProfileAdministration},
                  true},
        TallyCase{"ProfileUnread", {.kind = K::kProfileUnread, .step = FailedStep::kServiceTable}, true},
        TallyCase{"BackupUnopened", {.kind = K::kBackupUnopened}, true},
        TallyCase{"BackupDeleteFailed", {.kind = K::kBackupDeleteFailed}, true},
        TallyCase{"NotExchange", {.kind = K::kNotExchange}, true},
        TallyCase{"Unreadable", {.kind = K::kUnreadable}, true},
        TallyCase{"Unopened", {.kind = K::kUnopened}, true},
        TallyCase{"DeleteFailed", {.kind = K::kDeleteFailed}, true},
        TallyCase{"RestoreFailed", {.kind = K::kRestoreFailed}, true},
        TallyCase{"BackupUnread", {.kind = K::kBackupUnread}, true},
        TallyCase{"ListFailed", {.kind = K::kListFailed}, true},
        // "No profile found" and "No backup": a failure only where the profile table was unread.
        TallyCase{"NoProfileTableUnread", kTableUnread, true, false, true},
        TallyCase{"NoBackupTableUnread",
                  {.kind = K::kNoBackup, .step = FailedStep::kProfileTable},
                  true,
                  false,
                  false,
                  0,
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Others, TallyOfEachEvent,
    ::testing::Values(TallyCase{"NoProfile", {.kind = K::kNoProfile}, false, false, true},
                      TallyCase{"NoBackup", {.kind = K::kNoBackup}, false, false, false, 0, 1},
                      TallyCase{
                          "BackupsFound", {.kind = K::kBackupsFound, .count = 3}, false, false, false, 1, 0},
                      TallyCase{"Located", {.kind = K::kLocated, .value = &kLong}, false, true},
                      TallyCase{"LocatedBeforeADelete",
                                {.kind = K::kLocated, .value = &kLong, .deleteFollows = true},
                                false,
                                true},
                      TallyCase{"NotFound", {.kind = K::kNotFound}, false},
                      TallyCase{"Deleted", {.kind = K::kDeleted}, false},
                      TallyCase{"Present", {.kind = K::kPresent}, false},
                      TallyCase{"Restored", {.kind = K::kRestored}, false},
                      TallyCase{"InNoBackup", {.kind = K::kInNoBackup}, false},
                      TallyCase{"Listed", {.kind = K::kListed}, false},
                      TallyCase{"NoProperties", {.kind = K::kNoProperties}, false},
                      TallyCase{"BackedUp", {.kind = K::kBackedUp}, false},
                      TallyCase{"BackupDeleted", {.kind = K::kBackupDeleted}, false},
                      TallyCase{"BackupKeptDefault", {.kind = K::kBackupKeptDefault}, false},
                      TallyCase{"BackupsUntouched", {.kind = K::kBackupsUntouched}, false},
                      TallyCase{"Banner", {.kind = K::kBanner}, false},
                      TallyCase{"ProfileStart", {.kind = K::kProfileStart, .profile = "Work"}, false},
                      TallyCase{"AccountStart", {.kind = K::kAccountStart}, false},
                      TallyCase{"RestoreStarting", {.kind = K::kRestoreStarting}, false},
                      TallyCase{"BackupsCounted", {.kind = K::kBackupsCounted, .count = 2}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutcomeTally, AddsUpOverARun) {
  OutcomeTally tally;
  for (const RunEvent& event : std::vector<RunEvent>{{.kind = K::kBackupsFound, .count = 1},
                                                     {.kind = K::kNoBackup},
                                                     {.kind = K::kBackupsFound, .count = 2},
                                                     {.kind = K::kLocated, .value = &kLong},
                                                     {.kind = K::kNotFound}}) {
    tally.Report(event);
  }
  EXPECT_EQ(tally.Outcome().profilesWithBackup, 2u);
  EXPECT_EQ(tally.Outcome().profilesWithoutBackup, 1u);
  EXPECT_TRUE(tally.Outcome().propertyFound);
  EXPECT_FALSE(tally.Outcome().failed);
}

// --- ReportViews ----------------------------------------------------------------------------

class Recorder final : public RunReport {
 public:
  Recorder(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
  void Report(const RunEvent& event) override {
    log_.push_back(std::string(name_) + ":" + std::to_string(static_cast<int>(event.kind)));
  }

 private:
  std::vector<std::string>& log_;
  const char* name_;
};

TEST(ReportViews, EachEventToEveryViewInTheOrderGiven) {
  std::vector<std::string> log;
  Recorder first(log, "first");
  Recorder second(log, "second");
  ReportViews views{&first, &second};
  views.Report({.kind = K::kBanner});
  views.Report({.kind = K::kNotFound});
  const std::string banner = std::to_string(static_cast<int>(K::kBanner));
  const std::string notFound = std::to_string(static_cast<int>(K::kNotFound));
  EXPECT_EQ(log, (std::vector<std::string>{"first:" + banner, "second:" + banner, "first:" + notFound,
                                           "second:" + notFound}));
}

// The tally sees what the CSV shows: main's pair of views.
TEST(ReportViews, TallyAndTableTogether) {
  std::string bytes;
  OutcomeTally tally;
  CsvReport csv([&bytes](std::string_view written) { bytes.append(written); });
  ReportViews views{&tally, &csv};
  for (const RunEvent& event : kAtAnAccount) views.Report(event);
  views.Report({.kind = K::kUnopened, .code = Code(0x80070005)});
  EXPECT_TRUE(tally.Outcome().failed);
  EXPECT_EQ(bytes, std::string(kHeader) + "Work,Mailbox - Ann,0x66000003,unopened,,0x80070005,\r\n");
}

}  // namespace
