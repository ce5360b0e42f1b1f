// The account scan: what it reports for each situation, the calls it makes with their flags and
// tags, and that every object and buffer is given back in reverse order on every path.
#include "profile/exchange_account_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/recording_report.h"
#include "tests/fakes/section_run.h"
#include "tests/support/lines.h"

namespace {

using Calls = Lines;
using Events = Lines;

// The low word 0x0003 is the property type and the high word 0x6600 the property id. The cases
// below vary one at a time: 0x6600001E changes just the type, 0x66010003 just the id, and neither
// may pass for this property.
constexpr ULONG kTag = 0x66000003;  // a PT_LONG property

// The fakes' property 0x66000003 = 42, located, and located and then deleted.
const Events kFound = {"Located value=0x66000003:42"};
// The three events come in this order: the value located, the deletion announced, then its
// outcome. The same list is expected when the deletion answers a warning.
const Events kFoundAndDeleted = {"LocatedToDelete value=0x66000003:42", "DeleteStarting value=0x66000003:42",
                                 "Deleted value=0x66000003:42"};
// Gives a list of one event rather than a string, so that it joins with the outcome events by +
// into the expected events of a whole walk.
Events Account(const std::string& name) { return {"AccountStart account=" + name}; }

const Calls kWalkStart = kFakeWalkStart;
const Calls kWalkEnd = kFakeWalkEnd;

// The flags 0x00080001 combine forced access, 0x00080000, with MAPI_MODIFY, 0x00000001. The id is
// the two-digit text the fake prints for a section, "01" for FakeUid(0x01).
Calls Opened(const std::string& id) {
  return {"ServiceAdmin.OpenProfileSection uid=" + id + " iid=null flags=0x00080001"};
}
// withArray is false for the cases where GetProps hands out no value array: there is then nothing
// to free, and a MAPIFreeBuffer call would be an error in the scan. The section is released last
// in both forms.
Calls ReadAndGiveBack(const std::string& id, bool withArray = true) {
  Calls calls = {"Section[" + id + "].GetProps tags=0x66000003 flags=0x00000000"};
  if (withArray) calls.push_back("MAPIFreeBuffer values");
  calls.push_back("Release Section[" + id + "]");
  return calls;
}
// The internal opener's call after a refused forced open; a 64-bit build makes none.
Calls OpenerCall(const std::string& id) {
#if defined(_WIN64)
  (void)id;
  // An empty list leaves the sum it is added to unchanged, so the walk test can name this call
  // without an #if of its own.
  return {};
#else
  // MAPI_MODIFY alone: the forced-access bit of the first attempt is not passed on to the opener.
  return {"Opener.OpenSection uid=" + id + " flags=0x00000001"};
#endif
}

// The value array is freed only after DeleteProps, since the events that follow the deletion still
// print the value. A deletion that fails gives this same list; only the events and the result
// differ.
Calls ReadDeleteAndGiveBack(const std::string& id) {
  return {"Section[" + id + "].GetProps tags=0x66000003 flags=0x00000000",
          "Section[" + id + "].DeleteProps tags=0x66000003 problems=null", "MAPIFreeBuffer values",
          "Release Section[" + id + "]"};
}

// ---------------------------------------------------------------------------------------------
// One account: the walk over one Exchange account, "Ann", on section 01.

AccountChange ChangeFor(bool deleteRequested) {
  // Covers two of the AccountChange values. kWouldDelete opens the section with other flags and so
  // has a test of its own.
  return deleteRequested ? AccountChange::kDelete : AccountChange::kNone;
}

struct AccountCase {
  const char* name;
  std::function<void(FakeAccount&)> arrange;
  bool deleteRequested;
  Events events;
  Calls calls;
};

// Sets the value array only; the result codes stay as ResetFake left them. Its signature lets it
// serve directly as an arrange function.
void Found(FakeAccount& a) { a.values = {LongValue(kTag, 42)}; }
// Makes the forced open fail with 0x80070005 and give no section. What follows depends on the
// build: a 32-bit one turns to the internal opener, a 64-bit one ends the account there.
void Refused(FakeAccount& a) {
  a.forcedOpenResult = MAPI_E_NO_ACCESS;
  a.forcedOpenGivesSection = false;
}

const std::vector<AccountCase>& AccountCases() {
  static const std::vector<AccountCase> cases = {
    {"found, locate only", Found, false, kFound, Opened("01") + ReadAndGiveBack("01")},
    {"found, deleted", Found, true, kFoundAndDeleted, Opened("01") + ReadDeleteAndGiveBack("01")},
    {"found, delete fails",
     [](FakeAccount& a) {
       Found(a);
       a.deleteResult = MAPI_E_NO_ACCESS;
     },
     true,
     {"LocatedToDelete value=0x66000003:42", "DeleteStarting value=0x66000003:42",
      "DeleteFailed value=0x66000003:42 code=0x80070005"},
     Opened("01") + ReadDeleteAndGiveBack("01")},
    {"found, delete answers a warning",
     [](FakeAccount& a) {
       Found(a);
       a.deleteResult = MAPI_W_ERRORS_RETURNED;
     },
     true, kFoundAndDeleted, Opened("01") + ReadDeleteAndGiveBack("01")},
    {"absent",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, MAPI_E_NOT_FOUND)};
     },
     true,
     {"NotFound"},
     Opened("01") + ReadAndGiveBack("01")},
    {"reported with another error",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, static_cast<HRESULT>(0x8004011D))};
     },
     true,
     {"Unreadable code=0x8004011D errorValue"},
     Opened("01") + ReadAndGiveBack("01")},
    {"reported with an error code of few digits",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, 0x00000ABC)};
     },
     true,
     {"Unreadable code=0x00000ABC errorValue"},
     Opened("01") + ReadAndGiveBack("01")},
    {"warning with a value that is no error",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {LongValue(kTag, 1)};
     },
     true,
     {"NotFound"},
     Opened("01") + ReadAndGiveBack("01")},
    {"warning without a value array",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.getPropsGivesArray = false;
       a.reportedCount = 1;
     },
     false,
     {"NotFound"},
     Opened("01") + ReadAndGiveBack("01", false)},
    {"warning with a count of 0",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, MAPI_E_NO_ACCESS)};
       a.reportedCount = 0;
     },
     false,
     {"NotFound"},
     Opened("01") + ReadAndGiveBack("01")},
    {"reading fails",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_E_CALL_FAILED;
       a.getPropsGivesArray = false;
     },
     true,
     {"Unreadable code=0x80004005"},
     Opened("01") + ReadAndGiveBack("01", false)},
    {"reading fails and still gives an array",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_E_NOT_ENOUGH_MEMORY;
       a.values = {LongValue(kTag, 42)};
     },
     true,
     {"Unreadable code=0x8007000E"},
     Opened("01") + ReadAndGiveBack("01")},
    {"came back under another type",
     [](FakeAccount& a) { a.values = {StringValue(0x6600001E, "text")}; },
     true,
     {"Unreadable code=0x00000000"},
     Opened("01") + ReadAndGiveBack("01")},
    {"came back under another tag with another success code",
     [](FakeAccount& a) {
       a.getPropsResult = 0x00000001;
       a.values = {LongValue(0x66010003, 42)};
     },
     true,
     {"Unreadable code=0x00000001"},
     Opened("01") + ReadAndGiveBack("01")},
    {"success without a value array",
     [](FakeAccount& a) {
       a.getPropsGivesArray = false;
       a.reportedCount = 1;
     },
     true,
     {"Unreadable code=0x00000000"},
     Opened("01") + ReadAndGiveBack("01", false)},
    {"success with a count of 0",
     [](FakeAccount& a) {
       Found(a);
       a.reportedCount = 0;
     },
     true,
     {"Unreadable code=0x00000000"},
     Opened("01") + ReadAndGiveBack("01")},
#if !defined(_WIN64)
    {"forced access refused, internal opener used with MAPI_MODIFY alone",
     [](FakeAccount& a) {
       Refused(a);
       Found(a);
     },
     true, kFoundAndDeleted,
     Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001"} + ReadDeleteAndGiveBack("01")},
    {"section cannot be opened at all",
     [](FakeAccount& a) {
       Refused(a);
       a.openerResult = MAPI_E_NOT_FOUND;
       a.openerGivesSection = false;
     },
     true,
     {"Unopened code=0x8004010F"},
     Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001"}},
    {"opener fails and still gives a section",
     [](FakeAccount& a) {
       Refused(a);
       a.openerResult = MAPI_E_NOT_FOUND;
     },
     true,
     {"Unopened code=0x8004010F"},
     Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001", "Release Section[01]"}},
    {"opener succeeds without a section",
     [](FakeAccount& a) {
       Refused(a);
       a.openerGivesSection = false;
     },
     true,
     {"Unopened code=0x00000000"},
     Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001"}},
#else
    // The opener's place is not known in a 64-bit build: a refused forced open ends the account.
    {"forced access refused: no internal opener in a 64-bit build",
     [](FakeAccount& a) {
       Refused(a);
       Found(a);
     },
     true,
     {"Unopened code=0x80070005"},
     Opened("01")},
#endif
    {"forced open succeeds without a section",
     [](FakeAccount& a) { a.forcedOpenGivesSection = false; },
     true,
     {"Unopened code=0x00000000"},
     Opened("01")},
  };
  return cases;
}

class ExamineAccountSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }

  // Runs the walk of profile "Work" over its one account.
  Events WalkOne(AccountChange change, Effect effect) {
    const SectionRun run = RunOnFakeAccount(
        [&](RunReport& report) { ExamineExchangeAccounts(report, "Work", kTag, change, effect); });
    EXPECT_EQ(Fake().objectsAlive, 0);
    EXPECT_EQ(Fake().buffersAllocated, 0);
    return run.events;
  }
};

TEST_F(ExamineAccountSectionTest, EachSituationReportsItsOutcomeAndGivesEverythingBack) {
  for (const AccountCase& c : AccountCases()) {
    SCOPED_TRACE(c.name);
    ResetFake();
    c.arrange(Fake().accounts[0x01]);
    EXPECT_EQ(WalkOne(ChangeFor(c.deleteRequested), Effect::kChange), Account("Ann") + c.events);
    EXPECT_EQ(Fake().calls, kWalkStart + c.calls + kWalkEnd);
  }
}

TEST_F(ExamineAccountSectionTest, AWhatIfOpensReadOnlyAndDeletesNothing) {
  Found(Fake().accounts[0x01]);
  EXPECT_EQ(
      WalkOne(AccountChange::kDelete, Effect::kWhatIf),
      Account("Ann") + Events({"LocatedToDelete value=0x66000003:42", "DeleteStarting value=0x66000003:42",
                               "WouldDelete value=0x66000003:42"}));
  EXPECT_EQ(Fake().calls, kWalkStart +
                              Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080000"} +
                              ReadAndGiveBack("01") + kWalkEnd);
}

TEST_F(ExamineAccountSectionTest, AWhatIfLocateOpensReadOnly) {
  Found(Fake().accounts[0x01]);
  EXPECT_EQ(WalkOne(AccountChange::kNone, Effect::kWhatIf), Account("Ann") + kFound);
  EXPECT_EQ(Fake().calls, kWalkStart +
                              Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080000"} +
                              ReadAndGiveBack("01") + kWalkEnd);
}

TEST_F(ExamineAccountSectionTest, NullOpenerLeavesTheAccountUnopened) {
  Fake().serviceAdminHoldsOpener = false;
  Refused(Fake().accounts[0x01]);
  EXPECT_EQ(WalkOne(AccountChange::kDelete, Effect::kChange),
            Account("Ann") + Events{"Unopened code=0x80070005"});
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("01") + kWalkEnd);
}

// Each outcome carries the profile, the account and the run's tag, so that no view needs the steps.
TEST_F(ExamineAccountSectionTest, OutcomesCarryTheirPlace) {
  struct Places final : RunReport {
    void Report(const RunEvent& event) override {
      std::visit(
          [this](const auto& e) {
            if constexpr (requires { e.where; }) {
              seen.push_back(std::string(e.where.profile) + "/" +
                             std::string(e.where.account.value_or("(none)")) + "/" +
                             (e.where.tag ? Hex32(*e.where.tag) : "(none)"));
            }
          },
          event);
    }
    std::vector<std::string> seen;
  } places;
  MAPIUID first = FakeUid(0x01);
  MAPIUID second = FakeUid(0x02);
  Fake().rows = {{StringValue(PR_SERVICE_NAME_A, "MSEMS"), StringValue(PR_DISPLAY_NAME_A, "Ann"),
                  BinaryValue(PR_EMSMDB_SECTION_UID, sizeof(MAPIUID), first.ab)},
                 {StringValue(PR_SERVICE_NAME_A, "MSEMS"), ErrorValue(PR_DISPLAY_NAME_A, MAPI_E_NOT_FOUND),
                  BinaryValue(PR_EMSMDB_SECTION_UID, sizeof(MAPIUID), second.ab)}};
  Found(Fake().accounts[0x01]);
  Found(Fake().accounts[0x02]);
  ExamineExchangeAccounts(places, "Work", kTag, AccountChange::kDelete, Effect::kChange);
  EXPECT_EQ(places.seen, (std::vector<std::string>{"Work/Ann/0x66000003", "Work/(none)/0x66000003"}));
}

// ---------------------------------------------------------------------------------------------
// The walk: ExamineExchangeAccounts over the message-service table.

class ExamineExchangeAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }

  // Runs the walk for profile "Work" and checks that nothing is left alive afterwards.
  Events Walk(bool deleteRequested) {
    RecordingReport recording;
    ExamineExchangeAccounts(recording, "Work", kTag, ChangeFor(deleteRequested), Effect::kChange);
    EXPECT_EQ(Fake().objectsAlive, 0);
    EXPECT_EQ(Fake().buffersAllocated, 0);
    return recording.events;
  }

 public:
  // A row as the table gives it; the UID bytes are copied by the fake into guarded memory.
  FakeRow Row(const char* service, const char* displayName, BYTE id) {
    // The value made below points at these bytes, so each row gets a slot of its own. at() throws
    // once the slots are used up, which is better than writing past the end.
    MAPIUID& uid = uids_.at(usedUids_++);
    uid = FakeUid(id);
    // The tests replace values by position: 0 is the service name, 1 the display name, 2 the
    // section UID.
    return {StringValue(PR_SERVICE_NAME_A, service), StringValue(PR_DISPLAY_NAME_A, displayName),
            BinaryValue(PR_EMSMDB_SECTION_UID, sizeof(MAPIUID), uid.ab)};
  }

 protected:
  // Sized once and never grown, so pointers into it stay valid. ResetFake does not set usedUids_
  // back, so all rows made in one test share these 16 slots; the failure test needs the most, 11.
  std::vector<MAPIUID> uids_ = std::vector<MAPIUID>(16);
  size_t usedUids_ = 0;
};

TEST_F(ExamineExchangeAccountsTest, ProfileWithoutServicesReportsNothing) {
  EXPECT_EQ(Walk(true), Events{});
  EXPECT_EQ(Fake().calls, kWalkStart + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, OneAccountFoundAndDeleted) {
  Fake().rows = {Row("MSEMS", "Mailbox - Ann", 0x01)};
  Found(Fake().accounts[0x01]);
  EXPECT_EQ(Walk(true), Account("Mailbox - Ann") + kFoundAndDeleted);
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("01") + ReadDeleteAndGiveBack("01") + kWalkEnd);
}

// Opened expects MAPI_MODIFY here as well: a plain search asks for the same access as a deletion,
// unlike the what-if, which opens without it.
TEST_F(ExamineExchangeAccountsTest, LocateOnlyStillOpensForWriting) {
  Fake().rows = {Row("MSEMS", "Mailbox - Ann", 0x01)};
  Found(Fake().accounts[0x01]);
  EXPECT_EQ(Walk(false), Account("Mailbox - Ann") + kFound);
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("01") + ReadAndGiveBack("01") + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, TwoAccountsInTableOrderEachWithItsOwnOutcome) {
  // Id 0x02 stands before 0x01 on purpose: the walk must follow the table's order and not sort by
  // UID.
  Fake().rows = {Row("MSEMS", "Second", 0x02), Row("MSEMS", "First", 0x01)};
  Found(Fake().accounts[0x02]);
  Fake().accounts[0x01].getPropsResult = MAPI_W_ERRORS_RETURNED;
  Fake().accounts[0x01].values = {ErrorValue(kTag, MAPI_E_NOT_FOUND)};
  EXPECT_EQ(Walk(true), Account("Second") + kFoundAndDeleted + Account("First") + Events{"NotFound"});
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("02") + ReadDeleteAndGiveBack("02") + Opened("01") +
                              ReadAndGiveBack("01") + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, AccountThatCannotBeOpenedDoesNotStopTheWalk) {
  Fake().rows = {Row("MSEMS", "Locked", 0x01), Row("MSEMS", "Open", 0x02)};
  Refused(Fake().accounts[0x01]);
  Fake().accounts[0x01].openerResult = MAPI_E_NO_ACCESS;
  Fake().accounts[0x01].openerGivesSection = false;
  Found(Fake().accounts[0x02]);
  EXPECT_EQ(Walk(true),
            Account("Locked") + Events{"Unopened code=0x80070005"} + Account("Open") + kFoundAndDeleted);
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("01") + OpenerCall("01") + Opened("02") +
                              ReadDeleteAndGiveBack("02") + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, OtherServicesAreSkippedWithoutAnEvent) {
  // The name must be "MSEMS" exactly: case and length count.
  Fake().rows = {Row("msems", "a", 0x01), Row("MSEMSX", "b", 0x02), Row("MSEM", "c", 0x03),
                 Row("", "d", 0x04), Row("MSPST MS", "e", 0x05)};
  EXPECT_EQ(Walk(true), Events{});
  EXPECT_EQ(Fake().calls, kWalkStart + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, RowsWithMissingColumns) {
  struct RowCase {
    const char* name;
    // Takes the fixture because Row keeps the UID bytes in the fixture's uids_.
    std::function<FakeRow(ExamineExchangeAccountsTest&)> row;
    Events events;
    // False means that the calls go straight from kWalkStart to kWalkEnd, with no section opened.
    bool opened;
  };
  const std::vector<RowCase> cases = {
      {"service name missing: examined like an Exchange account",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("", "No name", 0x01);
         // A column without a value arrives as an error value in its place. A service name that is
         // unknown in this way does not rule the account out; a different name would.
         row[0] = ErrorValue(PR_SERVICE_NAME_A, MAPI_E_NOT_FOUND);
         return row;
       },
       Account("No name") + kFound, true},
      {"display name missing: an account without a name",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "", 0x01);
         row[1] = ErrorValue(PR_DISPLAY_NAME_A, MAPI_E_NOT_FOUND);
         return row;
       },
       Account("(none)") + kFound, true},
      {"section UID missing",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "No UID", 0x01);
         // The account is announced before its UID is checked, so AccountStart comes first and
         // NotExchange follows, without any open.
         row[2] = ErrorValue(PR_EMSMDB_SECTION_UID, MAPI_E_NOT_FOUND);
         return row;
       },
       Account("No UID") + Events{"NotExchange"}, false},
      {"section UID shorter than a MAPIUID",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "Short UID", 0x01);
         // A MAPIUID is 16 bytes. The length has to be checked before the UID is used, as reading
         // 16 bytes from these 4 would fault.
         row[2].Value.bin.cb = 4;  // the fake puts these four bytes right before unreadable memory
         return row;
       },
       Account("Short UID") + Events{"NotExchange"}, false},
      {"section UID of no bytes",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "Empty UID", 0x01);
         row[2].Value.bin.cb = 0;
         row[2].Value.bin.lpb = nullptr;
         return row;
       },
       Account("Empty UID") + Events{"NotExchange"}, false},
      {"row of two values",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "Two columns", 0x01);
         // Dropping the last value removes the UID column itself; the walk must check the row's
         // value count before it reads position 2.
         row.resize(2);  // the fake puts the two values right before unreadable memory
         return row;
       },
       Account("Two columns") + Events{"NotExchange"}, false},
      {"row of one value",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "", 0x01);
         // Only the service name is left, so the display name falls back to "(none)", just as for
         // an error value.
         row.resize(1);
         return row;
       },
       Account("(none)") + Events{"NotExchange"}, false},
      {"row of no values", [](ExamineExchangeAccountsTest&) { return FakeRow{}; },
       Account("(none)") + Events{"NotExchange"}, false},
      {"service name of a null pointer: skipped",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("", "Null name", 0x01);
         // The value still has the string tag but points nowhere. Unlike an error value, it counts
         // as a name other than "MSEMS", so the row is passed over without an event.
         row[0].Value.lpszA = nullptr;
         return row;
       },
       {},
       false},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFake();
    // Built after ResetFake, which would otherwise clear the rows again.
    Fake().rows = {c.row(*this)};
    Found(Fake().accounts[0x01]);
    EXPECT_EQ(Walk(false), c.events);
    EXPECT_EQ(Fake().calls, c.opened ? kWalkStart + Opened("01") + ReadAndGiveBack("01") + kWalkEnd
                                     : kWalkStart + kWalkEnd);
  }
}

struct StepFailure {
  const char* name;
  std::function<void(FakeMessaging&)> arrange;
  Calls calls;
  Events events;  // the step's failure, with its code
};

TEST_F(ExamineExchangeAccountsTest, FailuresBeforeTheWalkReportTheirStepAndGiveEverythingBack) {
  const Calls admin = {kWalkStart[0]};
  const Calls services = admin + Calls{kWalkStart[1]};
  const Calls table = services + Calls{kWalkStart[2]};
  const std::vector<StepFailure> cases = {
      {"MAPIAdminProfiles fails",
       [](FakeMessaging& f) {
         f.adminProfilesResult = MAPI_E_NOT_INITIALIZED;
         f.adminProfilesGivesObject = false;
       },
       admin,
       {"ProfileAdminUnavailable profile=Work code=0x80040605"}},
      {"MAPIAdminProfiles fails and still gives an object",
       [](FakeMessaging& f) { f.adminProfilesResult = MAPI_E_NOT_INITIALIZED; },
       admin + Calls{"Release ProfAdmin"},
       {"ProfileAdminUnavailable profile=Work code=0x80040605"}},
      {"MAPIAdminProfiles succeeds without an object",
       [](FakeMessaging& f) { f.adminProfilesGivesObject = false; },
       admin,
       {"ProfileAdminUnavailable profile=Work code=0x00000000"}},
      {"AdminServices fails",
       [](FakeMessaging& f) {
         f.adminServicesResult = MAPI_E_NOT_FOUND;
         f.adminServicesGivesObject = false;
       },
       services + Calls{"Release ProfAdmin"},
       {"ProfileUnopened profile=Work code=0x8004010F"}},
      {"AdminServices fails and still gives an object",
       [](FakeMessaging& f) { f.adminServicesResult = MAPI_E_NOT_FOUND; },
       services + Calls{"Release ServiceAdmin", "Release ProfAdmin"},
       {"ProfileUnopened profile=Work code=0x8004010F"}},
      {"AdminServices succeeds without an object",
       [](FakeMessaging& f) { f.adminServicesGivesObject = false; },
       services + Calls{"Release ProfAdmin"},
       {"ProfileUnopened profile=Work code=0x00000000"}},
      {"GetMsgServiceTable fails",
       [](FakeMessaging& f) {
         f.serviceTableResult = MAPI_E_NO_ACCESS;
         f.serviceTableGivesObject = false;
       },
       table + Calls{"Release ServiceAdmin", "Release ProfAdmin"},
       {"ServiceTableUnread profile=Work code=0x80070005"}},
      {"GetMsgServiceTable fails and still gives a table",
       [](FakeMessaging& f) { f.serviceTableResult = MAPI_E_NO_ACCESS; },
       table + Calls{"Release Table", "Release ServiceAdmin", "Release ProfAdmin"},
       {"ServiceTableUnread profile=Work code=0x80070005"}},
      {"GetMsgServiceTable succeeds without a table",
       [](FakeMessaging& f) { f.serviceTableGivesObject = false; },
       table + Calls{"Release ServiceAdmin", "Release ProfAdmin"},
       {"ServiceTableUnread profile=Work code=0x00000000"}},
      {"HrQueryAllRows fails",
       [](FakeMessaging& f) {
         f.queryResult = MAPI_E_CALL_FAILED;
         f.queryGivesRows = false;
       },
       kWalkStart + Calls{"FreeProws null", "Release Table", "Release ServiceAdmin", "Release ProfAdmin"},
       {"ServiceTableUnread profile=Work code=0x80004005"}},
      {"HrQueryAllRows fails and still gives rows, which are not walked",
       [](FakeMessaging& f) { f.queryResult = MAPI_E_CALL_FAILED; },
       kWalkStart + kWalkEnd,
       {"ServiceTableUnread profile=Work code=0x80004005"}},
      {"HrQueryAllRows succeeds without rows",
       [](FakeMessaging& f) { f.queryGivesRows = false; },
       kWalkStart + Calls{"FreeProws null", "Release Table", "Release ServiceAdmin", "Release ProfAdmin"},
       {"ServiceTableUnread profile=Work code=0x00000000"}},
      {"HrQueryAllRows answers another success code",
       [](FakeMessaging& f) { f.queryResult = 0x00000001; },
       kWalkStart + kWalkEnd,
       {}},
  };
  for (const StepFailure& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFake();
    c.arrange(Fake());
    if (Fake().queryGivesRows) Fake().rows = {Row("MSEMS", "Never examined", 0x01)};
    if (Fake().queryResult == 0x00000001) Fake().rows.clear();
    EXPECT_EQ(Walk(true), c.events);
    EXPECT_EQ(Fake().calls, c.calls);
  }
}

TEST_F(ExamineExchangeAccountsTest, ProfileNameIsPassedAsGiven) {
  RecordingReport recording;
  ExamineExchangeAccounts(recording, "-d \xE9 name", kTag, AccountChange::kNone, Effect::kChange);
  ASSERT_GE(Fake().calls.size(), 2u);
  EXPECT_EQ(Fake().calls[1],
            "ProfAdmin.AdminServices profile=\"-d \xE9 name\" password=null ui=0 flags=0x00000000");
}

}  // namespace
