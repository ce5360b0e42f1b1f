// The run's report's other views over scripted events: the CSV table (its header, each outcome's
// row with its columns, CR LF row ends, the quoting of fields), the tally that the exit status is
// read from (each kind's class), the diagnostics on standard error, and the hand-over of each event to
// several views in order.
#include "app/csv_report.h"
#include "app/diagnostic_report.h"
#include "app/outcome_tally.h"
#include "app/report_views.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messaging/constants.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/recording_report.h"
#include "tests/support/captured_stream.h"
#include "tests/support/every_event_kind.h"

namespace {

// Where the account outcomes belong: a locate run of "Work" for 0x66000003, at its account
// "Mailbox - Ann".
const AccountPlace kAnn{.profile = "Work", .account = "Mailbox - Ann", .tag = 0x66000003};

// The table starts with the UTF-8 byte order mark. Of the eleven columns, Csv() takes the last
// four, the identity's, off the data rows, so most expected rows below state only the first seven,
// Profile to Backup.
constexpr char kHeader[] =
    "\xEF\xBB\xBFProfile,Account,Tag,Outcome,Value,Code,Backup,Computer,User,Time,Version\r\n";
constexpr char kBackup[] = "Work-KorvaneBackup-2026-03-05-09:07:02";

// The identity that the table's helper gives every view, and the end of each of its rows.
const RunIdentity kIdentity{"PC-01", "DOM\\ann", "2026-03-05T09:07:02Z", "1.0.0 (32-bit)"};
// Starts with a comma because it follows the Backup field directly. It must match kIdentity field
// by field: Csv() looks for exactly this text at the end of each data row, and a change in only
// one of the two makes those rows fail there.
constexpr char kIdentityFields[] = ",PC-01,DOM\\ann,2026-03-05T09:07:02Z,1.0.0 (32-bit)";

// Events carry a pointer to their value, so these values must outlive the event lists below that
// take their addresses. The low word of a tag is the value's type: 0x0003 is a long, 0x001E an
// ANSI string and 0x101E several ANSI strings.
const SPropValue kLong = LongValue(0x66000003, 42);
const SPropValue kText = StringValue(0x6620001E, "mail.example.com");
const SPropValue kMultiValued = [] {
  SPropValue value{};
  value.ulPropTag = 0x6604101E;
  return value;
}();

// Literals such as 0x8004010F are unsigned and do not fit the signed HRESULT, and initialisation
// in braces refuses the narrowing. The cast keeps the bits, which the table prints again as
// 0x8004010F.
HRESULT Code(unsigned value) { return static_cast<HRESULT>(value); }

// The rows of a table, without their CR LF: a CR LF inside quotes is a field's.
std::vector<std::string> CsvRows(const std::string& bytes) {
  std::vector<std::string> rows;
  std::string row;
  // Quotes come in pairs, also the doubled ones inside a field, so flipping at each quote tells
  // inside from outside. For "a""b" the state goes on, off, on, off. Only a CR LF met while it is
  // off ends a row.
  bool quoted = false;
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '"') quoted = !quoted;
    if (!quoted && bytes.compare(at, 2, "\r\n") == 0) {
      rows.push_back(row);
      row.clear();
      ++at;
      continue;
    }
    row += bytes[at];
  }
  // Text left over means a last row without its CR LF, or a quote that never closed and took in
  // the rest of the table.
  EXPECT_EQ(row, "") << "the table does not end with CR LF";
  return rows;
}

// The table's bytes for the events, and the size of each write.
struct Table {
  std::string bytes;  // each row's identity fields, which must be suffix, taken away
  std::string written;
  std::vector<size_t> writes;
};

// Each call sends its events in order through a new CsvReport, so a profile or account that one
// event starts shapes the rows after it, and nothing carries over to the next call. In bytes, the
// row "Work,,,no-backup,,,,PC-01,..." then stands as "Work,,,no-backup,,,".
Table Csv(const std::vector<RunEvent>& events, const RunIdentity& identity = kIdentity,
          const std::string& suffix = kIdentityFields) {
  CapturedPrinter out;
  CsvReport csv(out.printer, identity);
  for (const RunEvent& event : events) csv.Report(event);
  Table table{"", out.stream.bytes, out.stream.writes};
  const std::vector<std::string> rows = CsvRows(table.written);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The length is checked first: for a row shorter than suffix the subtraction would wrap around
    // to a huge position, and compare would throw.
    const bool ends = rows[i].size() >= suffix.size() &&
                      rows[i].compare(rows[i].size() - suffix.size(), suffix.size(), suffix) == 0;
    EXPECT_TRUE(i == 0 || ends) << "row " << i + 1 << " does not end with " << suffix << ": " << rows[i];
    // The header has column names in place of the identity's values, so row 0 is kept whole. A
    // data row with the wrong end is kept whole too, after its failure is reported, so the
    // comparison in the test still shows all of it.
    table.bytes += (i == 0 || !ends ? rows[i] : rows[i].substr(0, rows[i].size() - suffix.size())) + "\r\n";
  }
  return table;
}

// Splits at each comma without regard to quotes, so it fits only rows whose fields hold no comma.
// Empty fields are kept: six commas give seven fields, also when the last ones are empty, and an
// empty row gives one empty field.
std::vector<std::string> Split(const std::string& row) {
  std::vector<std::string> fields(1);
  for (char c : row) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// --- CsvField -----------------------------------------------------------------------------

struct FieldCase {
  const char* name;
  std::string text;
  std::string field;
};

class CsvFieldQuoting : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldQuoting, QuotesOnlyWhatNeedsIt) { EXPECT_EQ(CsvField(GetParam().text), GetParam().field); }

// A comma, quote, CR or LF anywhere calls for quotes, and so does a blank or tab at either end;
// blanks and tabs inside do not. Quotes in the text are doubled and an outer pair is added, so the
// 8 characters of say "hi" become 12. AnsiBytes shows that CsvField leaves bytes above 0x7F alone;
// the conversion to UTF-8 is no part of it.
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
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores, and no two alike within one instantiation.
  const char* name;
  RunEvent event;
  std::string row;  // without its CR LF
};

// A locate run of "Work" for 0x66000003, at its account "Mailbox - Ann".
const std::vector<RunEvent> kAtAnAccount = {
    events::Banner{},
    events::ProfileStart{.profile = "Work"},
    events::PropertyHeader{.tag = 0x66000003},
    events::WalkStart{},
    events::AccountStart{.account = "Mailbox - Ann"},
};

class RowOfEachOutcome : public ::testing::TestWithParam<RowCase> {};

// The script has already set a profile, a tag and an account when the event comes, so an empty
// column in the row is the outcome's own doing. BackedUp, for example, gives "Work,,,backed-up"
// although the tag and the account are both known.
TEST_P(RowOfEachOutcome, AfterAnAccountStarted) {
  std::vector<RunEvent> events = kAtAnAccount;
  events.push_back(GetParam().event);
  const Table table = Csv(events);
  EXPECT_EQ(table.bytes, kHeader + GetParam().row + "\r\n");
  // Each row is written as its event comes, whole.
  EXPECT_EQ(table.writes.size(), 2u);
}

// Profile rows leave the account and the tag empty, also after an account started.
const std::vector<RowCase> kProfileRows = {
    RowCase{"BackedUp", events::BackedUp{.profile = "Work", .backup = kBackup},
            std::string("Work,,,backed-up,,,") + kBackup},
    RowCase{"BackupRefused", events::BackupRefused{.profile = "Work", .code = Code(0x8004010F)},
            "Work,,,backup-failed,,0x8004010F,"},
    RowCase{"BackupUnavailable", events::BackupUnavailable{.profile = "Work", .code = Code(0x80040605)},
            "Work,,,backup-failed,,0x80040605,"},
    RowCase{"ProfileAdminUnavailable",
            events::ProfileAdminUnavailable{.profile = "Work", .code = Code(0x80040605)},
            "Work,,,profile-unread,,0x80040605,"},
    RowCase{"ProfileUnopened", events::ProfileUnopened{.profile = "Work", .code = Code(0x8004010F)},
            "Work,,,profile-unread,,0x8004010F,"},
    RowCase{"ServiceTableUnread", events::ServiceTableUnread{.profile = "Work", .code = Code(0x80004005)},
            "Work,,,profile-unread,,0x80004005,"},
    RowCase{"OutOfMemory", events::OutOfMemory{.profile = "Work", .code = Code(0x8007000E)},
            "Work,,,profile-unread,,0x8007000E,"},
    RowCase{"NoBackup", events::NoBackup{.profile = "Work"}, "Work,,,no-backup,,,"},
    RowCase{"NoBackupTableUnread", events::NoBackupTableUnread{.profile = "Work", .code = Code(0x8007000E)},
            "Work,,,no-backup,,0x8007000E,"},
    RowCase{"BackupUnopened",
            events::BackupUnopened{.profile = "Work", .backup = kBackup, .code = Code(0x8004011D)},
            std::string("Work,,,backup-unopened,,0x8004011D,") + kBackup},
    RowCase{"BackupDeleted", events::BackupDeleted{.profile = "Work", .backup = kBackup},
            std::string("Work,,,backup-deleted,,,") + kBackup},
    RowCase{"BackupDeleteFailed",
            events::BackupDeleteFailed{.profile = "Work", .backup = kBackup, .code = Code(0x80070005)},
            std::string("Work,,,backup-delete-failed,,0x80070005,") + kBackup},
    RowCase{"BackupKeptDefault", events::BackupKeptDefault{.profile = "Work", .backup = kBackup},
            std::string("Work,,,backup-kept-default,,,") + kBackup},
    RowCase{"BackupsUntouched", events::BackupsUntouched{.profile = "Work"}, "Work,,,backups-untouched,,,"},
    RowCase{"BackupKeptRestorable", events::BackupKeptRestorable{.profile = "Work", .backup = kBackup},
            std::string("Work,,,backup-kept-restorable,,,") + kBackup},
    RowCase{"NoProfileNamed", events::NoProfileNamed{.profile = "Wrok"}, "Wrok,,,no-profile,,,"},
    RowCase{"WouldBackUp", events::WouldBackUp{.profile = "Work", .backup = kBackup},
            std::string("Work,,,would-back-up,,,") + kBackup},
    RowCase{"WouldDeleteBackup", events::WouldDeleteBackup{.profile = "Work", .backup = kBackup},
            std::string("Work,,,would-delete-backup,,,") + kBackup}};

const std::vector<RowCase> kAccountRows = {
    RowCase{"Located", events::Located{.where = kAnn, .value = &kLong},
            "Work,Mailbox - Ann,0x66000003,located,42,,"},
    RowCase{"LocatedText", events::Located{.where = kAnn, .value = &kText},
            "Work,Mailbox - Ann,0x66000003,located,mail.example.com,,"},
    RowCase{"LocatedMultiValued", events::Located{.where = kAnn, .value = &kMultiValued},
            "Work,Mailbox - Ann,0x66000003,located,,,"},
    RowCase{"NotFound", events::NotFound{.where = kAnn}, "Work,Mailbox - Ann,0x66000003,not-found,,,"},
    RowCase{"WouldDelete", events::WouldDelete{.where = kAnn, .value = &kLong},
            "Work,Mailbox - Ann,0x66000003,would-delete,42,,"},
    RowCase{"WouldRestore", events::WouldRestore{.where = kAnn, .backup = kBackup, .value = &kLong},
            std::string("Work,Mailbox - Ann,0x66000003,would-restore,42,,") + kBackup},
    RowCase{"NotExchange", events::NotExchange{.where = kAnn},
            "Work,Mailbox - Ann,0x66000003,not-exchange,,,"},
    RowCase{"UnreadableErrorValue",
            events::Unreadable{.where = kAnn, .code = Code(0x8004011D), .errorValue = true},
            "Work,Mailbox - Ann,0x66000003,unreadable,,0x8004011D,"},
    RowCase{"UnreadableRead",
            events::Unreadable{.where = kAnn, .code = Code(0x80004005), .errorValue = false},
            "Work,Mailbox - Ann,0x66000003,unreadable,,0x80004005,"},
    RowCase{"UnreadableSuccessWithoutValue",
            events::Unreadable{.where = kAnn, .code = S_OK, .errorValue = false},
            "Work,Mailbox - Ann,0x66000003,unreadable,,0x00000000,"},
    RowCase{"Unopened", events::Unopened{.where = kAnn, .code = Code(0x80070005)},
            "Work,Mailbox - Ann,0x66000003,unopened,,0x80070005,"},
    RowCase{"Deleted", events::Deleted{.where = kAnn, .value = &kLong},
            "Work,Mailbox - Ann,0x66000003,deleted,42,,"},
    RowCase{"DeleteFailed", events::DeleteFailed{.where = kAnn, .value = &kLong, .code = Code(0x80070005)},
            "Work,Mailbox - Ann,0x66000003,delete-failed,42,0x80070005,"},
    RowCase{"Present", events::Present{.where = kAnn}, "Work,Mailbox - Ann,0x66000003,present,,,"},
    RowCase{"Restored", events::Restored{.where = kAnn, .backup = kBackup, .value = &kLong},
            std::string("Work,Mailbox - Ann,0x66000003,restored,42,,") + kBackup},
    RowCase{"RestoreFailed", events::RestoreFailed{.where = kAnn, .code = Code(0x80070005)},
            "Work,Mailbox - Ann,0x66000003,restore-failed,,0x80070005,"},
    RowCase{"InNoBackup", events::InNoBackup{.where = kAnn}, "Work,Mailbox - Ann,0x66000003,in-no-backup,,,"},
    RowCase{"InNoBackupOfNone", events::InNoBackupOfNone{.where = kAnn},
            "Work,Mailbox - Ann,0x66000003,in-no-backup,,,"},
    RowCase{"BackupUnread", events::BackupUnread{.where = kAnn, .backup = kBackup, .code = Code(0x80040115)},
            std::string("Work,Mailbox - Ann,0x66000003,backup-unread,,0x80040115,") + kBackup}};

// Generic because it serves four case types, RowCase, IdentityCase, TallyCase and DiagnosticCase,
// each of which needs a member called name.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(ProfileRows, RowOfEachOutcome, ::testing::ValuesIn(kProfileRows), kCaseName);
INSTANTIATE_TEST_SUITE_P(AccountRows, RowOfEachOutcome, ::testing::ValuesIn(kAccountRows), kCaseName);

// A listing of "Work", at its account "Mailbox - Ann": no run's tag.
const AccountPlace kAnnListed{.profile = "Work", .account = "Mailbox - Ann", .tag = std::nullopt};
// A listing of "Work", at its account "Mailbox - Ann": no run's tag.
class ListingRow : public ::testing::TestWithParam<RowCase> {};

// ListStart stands where a locate run has PropertyHeader, so no run's tag is set. A Listed row
// takes its tag from the value it carries, and the other outcomes here leave the column empty.
TEST_P(ListingRow, CarriesTheListedTagOrNone) {
  const Table table = Csv({events::Banner{}, events::ProfileStart{.profile = "Work"}, events::ListStart{},
                           events::AccountStart{.account = "Mailbox - Ann"}, GetParam().event});
  EXPECT_EQ(table.bytes, kHeader + GetParam().row + "\r\n");
}

const std::vector<RowCase> kListingRows = {
    RowCase{"Listed", events::Listed{.where = kAnnListed, .value = &kText},
            "Work,Mailbox - Ann,0x6620001E,listed,mail.example.com,,"},
    RowCase{"ListedMultiValued", events::Listed{.where = kAnnListed, .value = &kMultiValued},
            "Work,Mailbox - Ann,0x6604101E,listed,,,"},
    RowCase{"NoProperties", events::NoProperties{.where = kAnnListed},
            "Work,Mailbox - Ann,,no-properties,,,"},
    RowCase{"ListFailed", events::ListFailed{.where = kAnnListed, .code = Code(0x8007000E)},
            "Work,Mailbox - Ann,,list-failed,,0x8007000E,"},
    RowCase{"NotExchange", events::NotExchange{.where = kAnnListed}, "Work,Mailbox - Ann,,not-exchange,,,"},
    RowCase{"Unopened", events::Unopened{.where = kAnnListed, .code = Code(0x80070005)},
            "Work,Mailbox - Ann,,unopened,,0x80070005,"}};

INSTANTIATE_TEST_SUITE_P(Rows, ListingRow, ::testing::ValuesIn(kListingRows), kCaseName);

// Before any profile: no profile, no account.
class RunRow : public ::testing::TestWithParam<RowCase> {};

// Such a row starts with three commas, for the empty Profile, Account and Tag, so the outcome is
// still the fourth of the seven fields.
TEST_P(RunRow, WithoutAProfile) {
  EXPECT_EQ(Csv({events::Banner{}, GetParam().event}).bytes, kHeader + GetParam().row + "\r\n");
}

const std::vector<RowCase> kRunRows = {
    RowCase{"MapiFailed",
            events::MapiFailed{.code = Code(0x8004011D), .noProvider = false, .otherBitness = false},
            ",,,mapi-failed,,0x8004011D,"},
    RowCase{"MapiFailedWithoutProvider",
            events::MapiFailed{.code = Code(0x80040605), .noProvider = true, .otherBitness = false},
            ",,,mapi-failed,,0x80040605,"},
    RowCase{"NoProfile", events::NoProfile{}, ",,,no-profile,,,"},
    RowCase{"ClientRunning", events::ClientRunning{.processId = 4242}, ",,,client-running,,,"},
    RowCase{"NoProfileAmongProfiles", events::NoProfile{.defaultRows = 2, .recountFailure = std::nullopt},
            ",,,no-profile,,,"},
    RowCase{"NoProfileRecountFailed", events::NoProfile{.defaultRows = 0, .recountFailure = Code(0x80040115)},
            ",,,no-profile,,,"},
    RowCase{"NoProfileTableUnread", events::NoProfileTableUnread{.code = Code(0x80040115)},
            ",,,no-profile,,0x80040115,"},
    RowCase{"NoDefaultProfile", events::NoDefaultProfile{.profiles = 3}, ",,,no-default-profile,,,"},
    RowCase{"NoMailClient", events::NoMailClient{}, ",,,no-mail-client,,,"},
    RowCase{"NoMailClientWithoutInitialize", events::NoMailClient{.moduleWithoutInitialize = L"C:\\w.dll"},
            ",,,no-mail-client,,,"},
    // The mistake's text, quoted where it must be, in UTF-8.
    RowCase{"UsageError", events::UsageError{.text = "\"-x\" is not a switch of this tool"},
            ",,,usage-error,\"\"\"-x\"\" is not a switch of this tool\",,"},
    RowCase{"UsageErrorOfAnAnsiArgument", events::UsageError{.text = "-\xE9"}, ",,,usage-error,-\xC3\xA9,,"},
    RowCase{"NoUserLoggedOn", events::NoUserLoggedOn{}, ",,,no-user,,,"},
    RowCase{"SessionsUnread", events::SessionsUnread{.code = Code(0x800706BA)}, ",,,no-user,,0x800706BA,"}};

INSTANTIATE_TEST_SUITE_P(Rows, RunRow, ::testing::ValuesIn(kRunRows), kCaseName);

// A user's run that a run as the system account could not start: its row's User column is that
// user's (quoted as any field, in UTF-8), the rest of the identity the run's own.
class UserRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(UserRow, NamesTheUser) {
  EXPECT_EQ(Csv({events::Banner{}, GetParam().event}, kIdentity, "").bytes,
            kHeader + GetParam().row + "\r\n");
}

constexpr wchar_t kUser[] = L"DESK\\b\u00E9a, \"x\"";
const std::string kUserRowEnd =
    ",PC-01,\"DESK\\b\xC3\xA9"
    "a, \"\"x\"\"\",2026-03-05T09:07:02Z,1.0.0 (32-bit)";

const std::vector<RowCase> kUserRows = {
    RowCase{"UserTokenUnavailable",
            events::UserTokenUnavailable{.user = kUser, .session = 2, .code = Code(0x800703F0)},
            ",,,user-unstarted,,0x800703F0," + kUserRowEnd},
    RowCase{"UserEnvironmentUnavailable",
            events::UserEnvironmentUnavailable{.user = kUser, .session = 2, .code = Code(0x80070005)},
            ",,,user-unstarted,,0x80070005," + kUserRowEnd},
    RowCase{"UserRunUnstarted",
            events::UserRunUnstarted{.user = kUser, .session = 2, .code = Code(0x800700C1)},
            ",,,user-unstarted,,0x800700C1," + kUserRowEnd}};

INSTANTIATE_TEST_SUITE_P(Rows, UserRow, ::testing::ValuesIn(kUserRows), kCaseName);

// A kind of the table with an outcome word has its row stated above.
TEST(CsvReport, EveryOutcomeKindHasARowCase) {
  std::vector<RunEvent> covered;
  for (const auto* cases : {&kProfileRows, &kAccountRows, &kListingRows, &kRunRows, &kUserRows}) {
    for (const RowCase& c : *cases) covered.push_back(c.event);
  }
  std::vector<RunEvent> outcomes;
  for (const RunEvent& event : OneEventOfEachKind()) {
    if (InfoOf(event).outcome != nullptr) outcomes.push_back(event);
  }
  std::vector<const char*> missing;
  for (const RunEvent& outcome : outcomes) {
    bool found = false;
    for (const RunEvent& event : covered) found = found || event.index() == outcome.index();
    if (!found) missing.push_back(InfoOf(outcome).name);
  }
  EXPECT_EQ(missing, std::vector<const char*>{});
}

// The event of each kind placed at "Work"'s account "Mailbox - Ann", as far as its kind carries a
// place.
RunEvent Placed(RunEvent event) {
  std::visit(
      [](auto& e) {
        if constexpr (requires { e.where; }) e.where = kAnn;
        if constexpr (requires { e.profile; }) e.profile = "Work";
      },
      event);
  return event;
}

// Every kind placed at an account: an outcome has one row, whose fourth field is the table's word
// and whose profile and account columns follow its scope; a step has none.
TEST(CsvReport, EachKindsRowCarriesItsTableWord) {
  for (const RunEvent& event : OneEventOfEachKind()) {
    const EventInfo info = InfoOf(event);
    SCOPED_TRACE(info.name);
    if (std::holds_alternative<events::Banner>(event)) continue;
    std::vector<RunEvent> events = {events::Banner{}, Placed(event)};
    // A row that names a user of its own has that user's column (here empty).
    const bool ownUser = (info.columns & csv_columns::kUser) != 0;
    const std::vector<std::string> rows = CsvRows(
        Csv(events, kIdentity, ownUser ? ",PC-01,,2026-03-05T09:07:02Z,1.0.0 (32-bit)" : kIdentityFields)
            .bytes);
    if (info.outcome == nullptr) {
      EXPECT_EQ(rows.size(), 1u);  // the header alone
      continue;
    }
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> fields = Split(rows[1]);
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[3], info.outcome);
    EXPECT_EQ(fields[0], info.scope == RowScope::kRun ? "" : "Work");
    EXPECT_EQ(fields[1], info.scope == RowScope::kAccount ? "Mailbox - Ann" : "");
  }
}

TEST(CsvReport, StepsHaveNoRow) {
  const Table table = Csv(
      {events::Banner{}, events::ProfileSeparator{}, events::ProfileStart{.profile = "Work"},
       events::PropertyHeader{.tag = 0x66000003}, events::ListStart{}, events::BackupStart{.profile = "Work"},
       events::DeleteAnnounced{}, events::WalkStart{}, events::AccountStart{.account = "A"},
       events::DeleteStarting{.value = &kLong}, events::BackupsFound{.count = 2},
       events::RestoreStarting{.backup = kBackup, .value = &kLong}, events::PropertiesCounted{.count = 3},
       events::HousekeepingStart{}, events::BackupsCounted{.count = 2},
       events::BackupDeleting{.backup = kBackup}, events::BackupsKept{.count = 1},
       // A located property that is deleted next has the delete's row.
       events::LocatedToDelete{.value = &kLong}});
  EXPECT_EQ(table.bytes, kHeader);
}

// Two profiles of one run: each row carries its own profile, account and tag; a service without
// a display name has an empty account, not the one before.
TEST(CsvReport, ScriptedRunOfTwoProfiles) {
  const Table table = Csv({
      events::Banner{},
      events::ProfileStart{.profile = "Work"},
      events::PropertyHeader{.tag = 0x66000003},
      events::BackupStart{.profile = "Work"},
      events::BackedUp{.profile = "Work", .backup = kBackup},
      events::DeleteAnnounced{},
      events::WalkStart{},
      events::AccountStart{.account = "Mailbox - Ann"},
      events::LocatedToDelete{.value = &kLong},
      events::DeleteStarting{.value = &kLong},
      events::Deleted{.where = kAnn, .value = &kLong},
      events::AccountStart{},
      events::NotFound{.where = {.profile = "Work", .account = std::nullopt, .tag = 0x66000003}},
      events::ProfileSeparator{},
      events::ProfileStart{.profile = "Home"},
      events::PropertyHeader{.tag = 0x6620001E},
      events::BackupStart{.profile = "Home"},
      events::BackupUnavailable{.profile = "Home", .code = Code(0x80040605)},
      events::DeleteAnnounced{},
      events::WalkStart{},
      events::ServiceTableUnread{.profile = "Home", .code = Code(0x80004005)},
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
      Csv({events::Banner{}, events::ProfileStart{.profile = "Team, \"North\""},
           events::PropertyHeader{.tag = 0x6620001E}, events::AccountStart{.account = " Ann\r\n"},
           events::Restored{.where = {.profile = "Team, \"North\"", .account = " Ann\r\n", .tag = 0x6620001E},
                            .backup = "Team, \"North\"-KorvaneBackup-x",
                            .value = &value}});
  EXPECT_EQ(table.bytes, std::string(kHeader) +
                             "\"Team, \"\"North\"\"\",\" Ann\r\n\",0x6620001E,restored,\"a,b\nc\",,"
                             "\"Team, \"\"North\"\"-KorvaneBackup-x\"\r\n");
}

// The identity's fields end every row, of each scope, quoted by the same rule as the others.
struct IdentityCase {
  const char* name;
  RunIdentity identity;
  // Begins with the comma after Backup. The quotes are written out by hand, not made with
  // CsvField, so a wrong quoting rule cannot slip into the expected text as well.
  std::string fields;  // as they end each row
};

class IdentityColumns : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityColumns, EndEveryRowQuotedByTheRule) {
  const IdentityCase& c = GetParam();
  std::vector<RunEvent> events = {events::Banner{}, events::NoProfile{}};
  events.insert(events.end(), kAtAnAccount.begin() + 1, kAtAnAccount.end());
  events.push_back(events::BackedUp{.profile = "Work", .backup = kBackup});
  events.push_back(events::Located{.where = kAnn, .value = &kLong});
  EXPECT_EQ(Csv(events, c.identity, c.fields).written,
            std::string(kHeader) + ",,,no-profile,,," + c.fields + "\r\nWork,,,backed-up,,," + kBackup +
                c.fields + "\r\nWork,Mailbox - Ann,0x66000003,located,42,," + c.fields + "\r\n");
}

// The first name in QuoteAndBlanks needs quotes for its leading blank as well as for its inner
// quotes, and the second for the tab at its end. In NonAscii the bytes 0xC3 0xBC go in and come
// out unchanged: the identity is already UTF-8, unlike the ANSI texts of events, which
// TextFieldsAreUtf8 shows being converted.
INSTANTIATE_TEST_SUITE_P(
    Identities, IdentityColumns,
    ::testing::Values(IdentityCase{"Plain", kIdentity, kIdentityFields},
                      IdentityCase{"CommaInTheUser",
                                   {"PC-01", "DOM\\ann, x", "2026-03-05T09:07:02Z", "1.0.0 (64-bit)"},
                                   ",PC-01,\"DOM\\ann, x\",2026-03-05T09:07:02Z,1.0.0 (64-bit)"},
                      IdentityCase{"QuoteAndBlanks",
                                   {" PC \"1\"", "ann\t", "2026-03-05T09:07:02Z", "1.0.0.7 (32-bit)"},
                                   ",\" PC \"\"1\"\"\",\"ann\t\",2026-03-05T09:07:02Z,1.0.0.7 (32-bit)"},
                      // Names the system did not give: empty fields, the row's count of fields kept.
                      IdentityCase{"NoneGiven", {"", "", "", "(32-bit)"}, ",,,,(32-bit)"},
                      IdentityCase{
                          "NonAscii",
                          {"B\xC3\xBCRO", "DOM\\j\xC3\xBCrgen", "2026-03-05T09:07:02Z", "1.0.0 (32-bit)"},
                          ",B\xC3\xBCRO,DOM\\j\xC3\xBCrgen,2026-03-05T09:07:02Z,1.0.0 (32-bit)"}),
    kCaseName);

// The provider's ANSI names and PT_STRING8 values as UTF-8 (code page 1252's bytes); a PT_UNICODE
// value with every character kept, a pair of surrogates as one character, an unpaired one as
// U+FFFD.
TEST(CsvReport, TextFieldsAreUtf8) {
  if (GetACP() != 1252)
    GTEST_SKIP() << "the cases are code page 1252's bytes; the ANSI code page is " << GetACP();
  const SPropValue ansi = StringValue(0x6620001E, "caf\xE9 \x80");
  std::wstring wide = L"Snow \u2603 \u65E5\u672C \U0001F600 x";
  wide += static_cast<wchar_t>(0xD800);  // a high surrogate without its low one
  wide += L"y";
  wide += static_cast<wchar_t>(0xDC00);  // a low one alone, at the end
  SPropValue unicode{};
  unicode.ulPropTag = 0x6620001F;
  unicode.Value.lpszW = wide.data();
  const std::string unicodeUtf8 =
      "Snow \xE2\x98\x83 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 x\xEF\xBF\xBDy\xEF\xBF\xBD";
  const Table table = Csv(
      {events::Banner{}, events::ProfileStart{.profile = "B\xFCro \xE9"},
       events::PropertyHeader{.tag = 0x6620001E}, events::AccountStart{.account = "J\xFCrgen\x99"},
       events::Located{.where = {.profile = "B\xFCro \xE9", .account = "J\xFCrgen\x99", .tag = 0x6620001E},
                       .value = &ansi},
       events::BackedUp{.profile = "B\xFCro \xE9", .backup = "B\xFCro-KorvaneBackup-x"},
       events::ProfileStart{.profile = "B\xFCro \xE9"}, events::ListStart{},
       events::AccountStart{.account = "\xC5sa"},
       events::Listed{.where = {.profile = "B\xFCro \xE9", .account = "\xC5sa", .tag = std::nullopt},
                      .value = &unicode},
       events::Listed{.where = {.profile = "B\xFCro \xE9", .account = "\xC5sa", .tag = std::nullopt},
                      .value = &ansi}});
  EXPECT_EQ(table.bytes, std::string(kHeader) +
                             "B\xC3\xBCro \xC3\xA9,J\xC3\xBCrgen\xE2\x84\xA2,0x6620001E,located,"
                             "caf\xC3\xA9 \xE2\x82\xAC,,\r\n"
                             "B\xC3\xBCro \xC3\xA9,,,backed-up,,,B\xC3\xBCro-KorvaneBackup-x\r\n"
                             "B\xC3\xBCro \xC3\xA9,\xC3\x85sa,0x6620001F,listed," +
                             unicodeUtf8 +
                             ",,\r\nB\xC3\xBCro \xC3\xA9,\xC3\x85sa,0x6620001E,listed,"
                             "caf\xC3\xA9 \xE2\x82\xAC,,\r\n");
}

// --- The tally ------------------------------------------------------------------------------

// What one event counts as for the exit status.
enum class Counts { kNothing, kFailure, kFound, kNoProfile, kWouldChange };

struct TallyCase {
  const char* name;
  RunEvent event;
  Counts counts;
};

class TallyOfEachEvent : public ::testing::TestWithParam<TallyCase> {};

TEST_P(TallyOfEachEvent, CountsWhatTheExitStatusTells) {
  const TallyCase& c = GetParam();
  OutcomeTally tally;
  tally.Report(c.event);
  const RunOutcome& outcome = tally.Outcome();
  EXPECT_EQ(outcome.failed, c.counts == Counts::kFailure);
  EXPECT_EQ(outcome.propertyFound, c.counts == Counts::kFound);
  EXPECT_EQ(outcome.noProfile, c.counts == Counts::kNoProfile);
  EXPECT_EQ(outcome.wouldChange, c.counts == Counts::kWouldChange);
}

const std::vector<TallyCase> kFailures = {
    {"ClientRunning", events::ClientRunning{.processId = 0x1234}, Counts::kFailure},
    {"MapiFailed", events::MapiFailed{.code = Code(0x8004011D), .noProvider = false, .otherBitness = false},
     Counts::kFailure},
    {"MapiFailedWithoutProvider",
     events::MapiFailed{.code = Code(0x80040605), .noProvider = true, .otherBitness = false},
     Counts::kFailure},
    // The profile table unread is a failure, which the exit status tells before "no profile" or
    // "no backup".
    {"NoProfileTableUnread", events::NoProfileTableUnread{.code = Code(0x8007000E)}, Counts::kFailure},
    {"NoBackupTableUnread", events::NoBackupTableUnread{.profile = "Work", .code = Code(0x8007000E)},
     Counts::kFailure},
    {"BackupRefused", events::BackupRefused{.profile = "Work", .code = Code(0x8004010F)}, Counts::kFailure},
    // A backup not made, for whatever reason, is a failure of the run, also where it prints nothing.
    {"BackupUnavailable", events::BackupUnavailable{.profile = "Work", .code = S_OK}, Counts::kFailure},
    {"ProfileAdminUnavailable", events::ProfileAdminUnavailable{.profile = "Work", .code = S_OK},
     Counts::kFailure},
    {"ProfileUnopened", events::ProfileUnopened{.profile = "Work", .code = Code(0x8004010F)},
     Counts::kFailure},
    {"ServiceTableUnread", events::ServiceTableUnread{.profile = "Work", .code = S_OK}, Counts::kFailure},
    {"OutOfMemory", events::OutOfMemory{.profile = "Work", .code = E_OUTOFMEMORY}, Counts::kFailure},
    {"BackupUnopened", events::BackupUnopened{}, Counts::kFailure},
    {"BackupDeleteFailed", events::BackupDeleteFailed{}, Counts::kFailure},
    {"NotExchange", events::NotExchange{}, Counts::kFailure},
    {"Unreadable", events::Unreadable{}, Counts::kFailure},
    {"Unopened", events::Unopened{}, Counts::kFailure},
    {"DeleteFailed", events::DeleteFailed{}, Counts::kFailure},
    {"RestoreFailed", events::RestoreFailed{}, Counts::kFailure},
    {"BackupUnread", events::BackupUnread{}, Counts::kFailure},
    {"ListFailed", events::ListFailed{}, Counts::kFailure},
    // The state is unknown: which profile would be examined, whether a restore could ever put the
    // property back; and a refused argument list.
    {"NoDefaultProfile", events::NoDefaultProfile{.profiles = 2}, Counts::kFailure},
    {"InNoBackupOfNone", events::InNoBackupOfNone{.where = kAnn}, Counts::kFailure},
    {"UsageError", events::UsageError{.text = "no property tag was given"}, Counts::kFailure},
    // A run as the system account: the sessions unread, a user's run not started.
    {"SessionsUnread", events::SessionsUnread{}, Counts::kFailure},
    {"UserTokenUnavailable", events::UserTokenUnavailable{}, Counts::kFailure},
    {"UserEnvironmentUnavailable", events::UserEnvironmentUnavailable{}, Counts::kFailure},
    {"UserRunUnstarted", events::UserRunUnstarted{}, Counts::kFailure},
};

const std::vector<TallyCase> kOthers = {
    {"WouldBackUp", events::WouldBackUp{.profile = "Work", .backup = kBackup}, Counts::kWouldChange},
    {"WouldDelete", events::WouldDelete{.where = kAnn, .value = &kLong}, Counts::kWouldChange},
    {"WouldRestore", events::WouldRestore{.where = kAnn, .backup = kBackup, .value = &kLong},
     Counts::kWouldChange},
    {"WouldDeleteBackup", events::WouldDeleteBackup{.profile = "Work", .backup = kBackup},
     Counts::kWouldChange},
    {"NoProfile", events::NoProfile{}, Counts::kNoProfile},
    {"NoProfileAmongProfiles", events::NoProfile{.defaultRows = 2, .recountFailure = std::nullopt},
     Counts::kNoProfile},
    {"NoProfileRecountFailed", events::NoProfile{.defaultRows = 0, .recountFailure = Code(0x8007000E)},
     Counts::kNoProfile},
    // Nothing to examine, as with no profile; so is no user logged on.
    {"NoMailClient", events::NoMailClient{}, Counts::kNoProfile},
    {"NoUserLoggedOn", events::NoUserLoggedOn{}, Counts::kNoProfile},
    // A restore's profile without a backup: its accounts tell the outcome.
    {"NoBackup", events::NoBackup{}, Counts::kNothing},
    {"BackupsFound", events::BackupsFound{.count = 3}, Counts::kNothing},
    {"Located", events::Located{.where = kAnn, .value = &kLong}, Counts::kFound},
    // A delete run's located property: the exit status tells "found" of a locate run only.
    {"LocatedToDelete", events::LocatedToDelete{.value = &kLong}, Counts::kNothing},
    {"NotFound", events::NotFound{}, Counts::kNothing},
    {"Deleted", events::Deleted{}, Counts::kNothing},
    {"Present", events::Present{}, Counts::kNothing},
    {"Restored", events::Restored{}, Counts::kNothing},
    {"InNoBackup", events::InNoBackup{}, Counts::kNothing},
    {"Listed", events::Listed{}, Counts::kNothing},
    {"NoProperties", events::NoProperties{}, Counts::kNothing},
    {"BackedUp", events::BackedUp{}, Counts::kNothing},
    {"BackupDeleted", events::BackupDeleted{}, Counts::kNothing},
    {"BackupKeptDefault", events::BackupKeptDefault{}, Counts::kNothing},
    {"BackupsUntouched", events::BackupsUntouched{}, Counts::kNothing},
    {"BackupKeptRestorable", events::BackupKeptRestorable{}, Counts::kNothing},
    {"NoProfileNamed", events::NoProfileNamed{}, Counts::kNoProfile},
};

const std::vector<TallyCase> kSteps = {
    {"Banner", events::Banner{}, Counts::kNothing},
    {"WhatIfStart", events::WhatIfStart{}, Counts::kNothing},
    {"ClientRunningForced", events::ClientRunningForced{.processId = 0x1234}, Counts::kNothing},
    {"DeleteWithoutBackup", events::DeleteWithoutBackup{.code = Code(0x8004010F)}, Counts::kNothing},
    {"DeleteWithheld", events::DeleteWithheld{.profile = "Work", .code = Code(0x8004010F)}, Counts::kNothing},
    {"ProfileSeparator", events::ProfileSeparator{}, Counts::kNothing},
    {"ProfileStart", events::ProfileStart{}, Counts::kNothing},
    {"PropertyHeader", events::PropertyHeader{.tag = 0x66000003}, Counts::kNothing},
    {"ListStart", events::ListStart{}, Counts::kNothing},
    {"BackupStart", events::BackupStart{}, Counts::kNothing},
    {"DeleteAnnounced", events::DeleteAnnounced{}, Counts::kNothing},
    {"WalkStart", events::WalkStart{}, Counts::kNothing},
    {"AccountStart", events::AccountStart{}, Counts::kNothing},
    {"DeleteStarting", events::DeleteStarting{.value = &kLong}, Counts::kNothing},
    {"RestoreStarting", events::RestoreStarting{}, Counts::kNothing},
    {"PropertiesCounted", events::PropertiesCounted{.count = 3}, Counts::kNothing},
    {"HousekeepingStart", events::HousekeepingStart{}, Counts::kNothing},
    {"BackupsCounted", events::BackupsCounted{.count = 2}, Counts::kNothing},
    {"BackupDeleting", events::BackupDeleting{.backup = kBackup}, Counts::kNothing},
    {"BackupsKept", events::BackupsKept{.count = 1}, Counts::kNothing},
    // Each backup that then cannot go has its failed row.
    {"HousekeepingAdminUnavailable", events::HousekeepingAdminUnavailable{.code = Code(0x80040605)},
     Counts::kNothing},
};

INSTANTIATE_TEST_SUITE_P(Failures, TallyOfEachEvent, ::testing::ValuesIn(kFailures), kCaseName);
INSTANTIATE_TEST_SUITE_P(Others, TallyOfEachEvent, ::testing::ValuesIn(kOthers), kCaseName);
INSTANTIATE_TEST_SUITE_P(Steps, TallyOfEachEvent, ::testing::ValuesIn(kSteps), kCaseName);

// A kind added to the table has what it counts as stated here too.
TEST(OutcomeTally, EveryKindOfTheTableHasACase) {
  std::vector<RunEvent> covered;
  // A further list of cases needs its name here and an INSTANTIATE_TEST_SUITE_P of its own. Named
  // here alone, its kinds would pass for covered while its cases never ran.
  for (const auto* cases : {&kFailures, &kOthers, &kSteps}) {
    for (const TallyCase& c : *cases) covered.push_back(c.event);
  }
  EXPECT_EQ(KindsMissingFrom(covered), std::vector<const char*>{});
}

TEST(OutcomeTally, AddsUpOverARun) {
  OutcomeTally tally;
  for (const RunEvent& event : std::vector<RunEvent>{
           events::BackupsFound{.count = 1}, events::NoBackup{.profile = "Work"},
           events::BackupsFound{.count = 2}, events::Located{.where = kAnn, .value = &kLong},
           events::NotFound{.where = kAnn}}) {
    tally.Report(event);
  }
  EXPECT_TRUE(tally.Outcome().propertyFound);
  EXPECT_FALSE(tally.Outcome().failed);
  EXPECT_FALSE(tally.Outcome().noProfile);
}

// --- The diagnostics ------------------------------------------------------------------------

const std::string kBuild =
    sizeof(void*) == 8 ? "this is the 64-bit build, which must match the installed mail client's bitness"
                       : "this is the 32-bit build, which must match the installed mail client's bitness";
constexpr HRESULT kUnnamed = static_cast<HRESULT>(0x80001234);  // a code without a symbolic name

// Standard error's bytes for the events.
std::string Diagnostics(const std::vector<RunEvent>& events) {
  CapturedPrinter err;
  DiagnosticReport diagnostics(err.printer);
  for (const RunEvent& event : events) diagnostics.Report(event);
  return err.stream.bytes;
}

struct DiagnosticCase {
  const char* name;
  // The event that the case is about comes last, since SpeaksForTheKindsTheTableSays looks only at
  // events.back(). Those before it set the scene, such as the BackupRefused ahead of a
  // DeleteWithheld.
  std::vector<RunEvent> events;
  // Holds what all the events write together, and is empty when they are silent. Lines here end in
  // LF alone, unlike the table's CR LF.
  std::string line;
};

class DiagnosticOfEachEvent : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(DiagnosticOfEachEvent, SaysWhatFailed) { EXPECT_EQ(Diagnostics(GetParam().events), GetParam().line); }

const std::vector<DiagnosticCase> kDiagnostics = {
    // The bitness is named only where the provider is of the other one.
    {"MapiFailed",
     {events::MapiFailed{.code = kUnnamed, .noProvider = false, .otherBitness = false}},
     "korvane: the messaging provider could not be started (code 0x80001234)\n"},
    {"MapiFailedOfTheOtherBitness",
     {events::MapiFailed{.code = kUnnamed, .noProvider = false, .otherBitness = true}},
     "korvane: MAPI could not be initialised by the messaging provider; " + kBuild + " (code 0x80001234)\n"},
    {"MapiFailedWithoutProvider",
     {events::MapiFailed{.code = kUnnamed, .noProvider = true, .otherBitness = true}},
     "korvane: MAPI could not be initialised: no messaging provider was found; " + kBuild +
         " (code 0x80001234)\n"},
    {"NoProfileOfTwoDefaults",
     {events::NoProfile{.defaultRows = 2, .recountFailure = std::nullopt}},
     "korvane: the default profile lookup found 2 default profiles, not one\n"},
    {"NoProfileDefaultWithoutName",
     {events::NoProfile{.defaultRows = 1, .recountFailure = std::nullopt}},
     "korvane: the default profile has no name that can be read\n"},
    {"NoProfileInAnEmptyTable", {events::NoProfile{.defaultRows = 0, .recountFailure = std::nullopt}}, ""},
    {"NoProfileRecountFailed",
     {events::NoProfile{.defaultRows = 0, .recountFailure = kUnnamed}},
     "korvane: the profile table could not be read (code 0x80001234)\n"},
    {"NoProfileRecountFailedWithoutCode",
     {events::NoProfile{.defaultRows = 0, .recountFailure = S_OK}},
     "korvane: the profile table could not be read\n"},
    {"NoDefaultProfile",
     {events::NoDefaultProfile{.profiles = 3}},
     "korvane: the default profile lookup found no default profile among 3 profiles\n"},
    {"NoDefaultProfileAmongOne",
     {events::NoDefaultProfile{.profiles = 1}},
     "korvane: the default profile lookup found no default profile among 1 profile\n"},
    {"NoMailClient",
     {events::NoMailClient{}},
     "korvane: no mail client with the messaging interface is installed (no messaging provider is "
     "registered)\n"},
    {"NoMailClientWithoutInitialize",
     {events::NoMailClient{.moduleWithoutInitialize = L"C:\\windows\\system32\\winemapi.dll"}},
     "korvane: no mail client with the messaging interface is installed (the registered one, "
     "C:\\windows\\system32\\winemapi.dll, has no MAPIInitialize)\n"},
    {"UsageError",
     {events::UsageError{.text = "\"-x\" is not a switch of this tool"}},
     "korvane: \"-x\" is not a switch of this tool\n"},
    {"InNoBackupOfNone",
     {events::InNoBackupOfNone{.where = kAnn}},
     "korvane: the property is missing from account \"Mailbox - Ann\" in profile \"Work\", and the profile "
     "has no backup\n"},
    {"InNoBackupOfNoneWithoutAName",
     {events::InNoBackupOfNone{.where = {.profile = "Work", .account = std::nullopt, .tag = 0x66000003}}},
     "korvane: the property is missing from an account without a name in profile \"Work\", and the "
     "profile has no backup\n"},
    {"HousekeepingAdminUnavailable",
     {events::HousekeepingAdminUnavailable{.code = kUnnamed}},
     "korvane: the profile administration could not be opened for the housekeeping (code 0x80001234)\n"},
    {"NoProfileNamed",
     {events::NoProfileNamed{.profile = "Wrok"}},
     "korvane: no profile is named \"Wrok\"\n"},
    {"NoProfileTableUnread",
     {events::NoProfileTableUnread{.code = kUnnamed}},
     "korvane: the profile table could not be read (code 0x80001234)\n"},
    {"ClientRunning",
     {events::ClientRunning{.processId = 4242}},
     "korvane: the mail client is running (OUTLOOK.EXE, process 4242): nothing is changed\n"},
    {"ClientRunningForced",
     {events::ClientRunningForced{.processId = 4242}},
     "korvane: the mail client is running (OUTLOOK.EXE, process 4242): changing the profile all the same "
     "(-f)\n"},
    // The backup's own failure is silent: what follows it says what becomes of the delete.
    {"BackupRefusedAlone", {events::BackupRefused{.profile = "Work", .code = kUnnamed}}, ""},
    {"DeleteWithoutBackup",
     {events::BackupRefused{.profile = "Work", .code = kUnnamed},
      events::DeleteWithoutBackup{.code = kUnnamed}},
     "korvane: the property is deleted without a backup of the profile (code 0x80001234)\n"},
    {"DeleteWithoutBackupWithoutCode",
     {events::BackupUnavailable{.profile = "Work", .code = S_OK}, events::DeleteWithoutBackup{.code = S_OK}},
     "korvane: the property is deleted without a backup of the profile\n"},
    {"DeleteWithheld",
     {events::BackupRefused{.profile = "Work", .code = kUnnamed},
      events::DeleteWithheld{.profile = "Work", .code = kUnnamed}},
     "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (code 0x80001234)\n"},
    {"DeleteWithheldWithoutCode",
     {events::BackupUnavailable{.profile = "Work", .code = S_OK},
      events::DeleteWithheld{.profile = "Work", .code = S_OK}},
     "korvane: the profile \"Work\" could not be backed up, so nothing is deleted\n"},
    {"ProfileAdminUnavailable",
     {events::ProfileAdminUnavailable{.profile = "Work", .code = kUnnamed}},
     "korvane: the profile administration could not be opened for profile \"Work\" (code 0x80001234)\n"},
    {"ProfileUnopened",
     {events::ProfileUnopened{.profile = "Work", .code = kUnnamed}},
     "korvane: the profile \"Work\" could not be opened (code 0x80001234)\n"},
    {"ServiceTableUnread",
     {events::ServiceTableUnread{.profile = "Work", .code = kUnnamed}},
     "korvane: the service table of profile \"Work\" could not be read (code 0x80001234)\n"},
    {"OutOfMemory",
     {events::OutOfMemory{.profile = "Work", .code = kUnnamed}},
     "korvane: out of memory: the run stopped (code 0x80001234)\n"},
    {"NoBackupTableUnread",
     {events::NoBackupTableUnread{.profile = "Work", .code = kUnnamed}},
     "korvane: the profile table could not be read (code 0x80001234)\n"},
    {"Unopened",
     {events::Unopened{.where = kAnn, .code = kUnnamed}},
     "korvane: the Exchange Global Profile section of account \"Mailbox - Ann\" in profile \"Work\" could "
     "not "
     "be opened (code 0x80001234)\n"},
    {"NoUserLoggedOn",
     {events::NoUserLoggedOn{}},
     "korvane: run as the system account, and no user is logged on\n"},
    {"SessionsUnread",
     {events::SessionsUnread{.code = kUnnamed}},
     "korvane: run as the system account, and the sessions could not be listed (code 0x80001234)\n"},
    {"UserTokenUnavailable",
     {events::UserTokenUnavailable{.user = L"DESK\\ann", .session = 2, .code = kUnnamed}},
     "korvane: the run of DESK\\ann (session 2) could not be started: the user's token could not be taken "
     "(code 0x80001234)\n"},
    {"UserEnvironmentUnavailable",
     {events::UserEnvironmentUnavailable{.user = L"DESK\\ann", .session = 2, .code = kUnnamed}},
     "korvane: the run of DESK\\ann (session 2) could not be started: the user's environment could not be "
     "made (code 0x80001234)\n"},
    {"UserRunUnstarted",
     {events::UserRunUnstarted{.user = L"DESK\\ann", .session = 2, .code = kUnnamed}},
     "korvane: the run of DESK\\ann (session 2) could not be started: its process could not be created "
     "(code 0x80001234)\n"},
    {"UnopenedWithoutAName",
     {events::Unopened{.where = {.profile = "Work", .account = std::nullopt, .tag = 0x66000003},
                       .code = kUnnamed}},
     "korvane: the Exchange Global Profile section of an account without a name in profile \"Work\" could "
     "not "
     "be opened (code 0x80001234)\n"},
    // The event's own place, whatever profile and account the steps before it named.
    {"UnopenedInTheNextProfile",
     {events::ProfileStart{.profile = "Work"}, events::AccountStart{.account = "Mailbox - Ann"},
      events::Unopened{.where = {.profile = "Home", .account = "Desk", .tag = 0x66000003}, .code = kUnnamed}},
     "korvane: the Exchange Global Profile section of account \"Desk\" in profile \"Home\" could not be "
     "opened "
     "(code 0x80001234)\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, DiagnosticOfEachEvent, ::testing::ValuesIn(kDiagnostics), kCaseName);

// Each kind that the table says speaks has its line stated above; every other kind is silent.
TEST(DiagnosticReport, SpeaksForTheKindsTheTableSays) {
  std::vector<RunEvent> covered;
  for (const DiagnosticCase& c : kDiagnostics) covered.push_back(c.events.back());
  for (const RunEvent& event : OneEventOfEachKind()) {
    SCOPED_TRACE(InfoOf(event).name);
    // The table's flag is checked both ways. A kind that speaks needs a case above; any other is
    // sent through Diagnostics() here and must write no bytes, so a line added for it without a
    // change to the table fails.
    if (InfoOf(event).speaks) {
      bool found = false;
      for (const RunEvent& c : covered) found = found || c.index() == event.index();
      EXPECT_TRUE(found);
    } else {
      EXPECT_EQ(Diagnostics({event}), "");
    }
  }
}

// --- ReportViews ----------------------------------------------------------------------------

class Recorder final : public RunReport {
 public:
  // Keeps a reference to the log and the bare pointer to the name, so both must outlive the
  // recorder. The test passes a vector declared before the recorders, and string literals.
  Recorder(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
  void Report(const RunEvent& event) override {
    log_.push_back(std::string(name_) + ":" + DescribeEvent(event));
  }

 private:
  // Both recorders of the test write to one log, which shows the order between the views; a log
  // for each would lose it.
  std::vector<std::string>& log_;
  const char* name_;
};

TEST(ReportViews, EachEventToEveryViewInTheOrderGiven) {
  std::vector<std::string> log;
  Recorder first(log, "first");
  Recorder second(log, "second");
  ReportViews views{&first, &second};
  views.Report(events::Banner{});
  views.Report(events::Unopened{.where = kAnn, .code = Code(0x80070005)});
  EXPECT_EQ(log, (std::vector<std::string>{"first:Banner", "second:Banner", "first:Unopened code=0x80070005",
                                           "second:Unopened code=0x80070005"}));
}

// The tally sees what the CSV shows: main's pair of views.
TEST(ReportViews, TallyAndTableTogether) {
  CapturedPrinter out;
  OutcomeTally tally;
  CsvReport csv(out.printer, kIdentity);
  ReportViews views{&tally, &csv};
  for (const RunEvent& event : kAtAnAccount) views.Report(event);
  views.Report(events::Unopened{.where = kAnn, .code = Code(0x80070005)});
  EXPECT_TRUE(tally.Outcome().failed);
  EXPECT_EQ(out.stream.bytes, std::string(kHeader) + "Work,Mailbox - Ann,0x66000003,unopened,,0x80070005," +
                                  kIdentityFields + "\r\n");
}

}  // namespace
