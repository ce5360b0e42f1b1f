// The account scan: what it prints for each situation, the calls it makes with their flags and
// tags, and that every object and buffer is given back in reverse order on every path.
#include "profile/exchange_account_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/text_report.h"
#include "common/stream_printer.h"
#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/section_run.h"
#include "tests/fakes/stdout_capture.h"
#include "tests/support/found_text.h"
#include "tests/support/lines.h"

namespace {

using Calls = Lines;

constexpr ULONG kTag = 0x66000003;  // a PT_LONG property

const Calls kWalkStart = {
    "MAPIAdminProfiles flags=0x00000000",
    "ProfAdmin.AdminServices profile=\"Work\" password=null ui=0 flags=0x00000000",
    "ServiceAdmin.GetMsgServiceTable flags=0x00000000",
    "HrQueryAllRows table=set columns=0x3D09001E,0x3001001E,0x3D150102 restriction=null sort=null limit=0",
};
const Calls kWalkEnd = {"FreeProws rows", "Release Table", "Release ServiceAdmin", "Release ProfAdmin"};

Calls Opened(const std::string& id) {
  return {"ServiceAdmin.OpenProfileSection uid=" + id + " iid=null flags=0x00080001"};
}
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
  return {};
#else
  return {"Opener.OpenSection uid=" + id + " flags=0x00000001"};
#endif
}

Calls ReadDeleteAndGiveBack(const std::string& id) {
  return {"Section[" + id + "].GetProps tags=0x66000003 flags=0x00000000",
          "Section[" + id + "].DeleteProps tags=0x66000003 problems=null", "MAPIFreeBuffer values",
          "Release Section[" + id + "]"};
}

// ---------------------------------------------------------------------------------------------
// One account: ExamineAccountSection on section 01.

struct AccountCase {
  const char* name;
  std::function<void(FakeAccount&)> arrange;
  BOOL deleteRequested;
  std::string output;
  Calls calls;
  HRESULT result;
};

void Found(FakeAccount& a) { a.values = {LongValue(kTag, 42)}; }
void Refused(FakeAccount& a) {
  a.forcedOpenResult = MAPI_E_NO_ACCESS;
  a.forcedOpenGivesSection = false;
}

const std::vector<AccountCase>& AccountCases() {
  static const std::vector<AccountCase> cases = {
    {"found, locate only", Found, FALSE, kLocated, Opened("01") + ReadAndGiveBack("01"), S_OK},
    {"found, deleted", Found, TRUE, kDeleted, Opened("01") + ReadDeleteAndGiveBack("01"), S_OK},
    {"found, delete fails",
     [](FakeAccount& a) {
       Found(a);
       a.deleteResult = MAPI_E_NO_ACCESS;
     },
     TRUE, kLocated + "\n\tDeleting Property\n\t\tFailed to delete property.\n",
     Opened("01") + ReadDeleteAndGiveBack("01"), MAPI_E_NO_ACCESS},
    {"found, delete answers a warning",
     [](FakeAccount& a) {
       Found(a);
       a.deleteResult = MAPI_W_ERRORS_RETURNED;
     },
     TRUE, kDeleted, Opened("01") + ReadDeleteAndGiveBack("01"), MAPI_W_ERRORS_RETURNED},
    {"absent",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, MAPI_E_NOT_FOUND)};
     },
     TRUE, "\tThis property was not found in this account.\n", Opened("01") + ReadAndGiveBack("01"),
     MAPI_W_ERRORS_RETURNED},
    {"reported with another error",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, static_cast<HRESULT>(0x8004011D))};
     },
     TRUE, "\tCould not locate property. Error (0x8004011d)\n", Opened("01") + ReadAndGiveBack("01"),
     MAPI_W_ERRORS_RETURNED},
    {"reported with an error code of few digits",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, 0x00000ABC)};
     },
     TRUE, "\tCould not locate property. Error (0xabc)\n", Opened("01") + ReadAndGiveBack("01"),
     MAPI_W_ERRORS_RETURNED},
    {"warning with a value that is no error",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {LongValue(kTag, 1)};
     },
     TRUE, "\tThis property was not found in this account.\n", Opened("01") + ReadAndGiveBack("01"),
     MAPI_W_ERRORS_RETURNED},
    {"warning without a value array",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.getPropsGivesArray = false;
       a.reportedCount = 1;
     },
     FALSE, "\tThis property was not found in this account.\n", Opened("01") + ReadAndGiveBack("01", false),
     MAPI_W_ERRORS_RETURNED},
    {"warning with a count of 0",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(kTag, MAPI_E_NO_ACCESS)};
       a.reportedCount = 0;
     },
     FALSE, "\tThis property was not found in this account.\n", Opened("01") + ReadAndGiveBack("01"),
     MAPI_W_ERRORS_RETURNED},
    {"reading fails",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_E_CALL_FAILED;
       a.getPropsGivesArray = false;
     },
     TRUE, "Error (0x80004005): Could not locate property.\n", Opened("01") + ReadAndGiveBack("01", false),
     MAPI_E_CALL_FAILED},
    {"reading fails and still gives an array",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_E_NOT_ENOUGH_MEMORY;
       a.values = {LongValue(kTag, 42)};
     },
     TRUE, "Error (0x8007000e): Could not locate property.\n", Opened("01") + ReadAndGiveBack("01"),
     MAPI_E_NOT_ENOUGH_MEMORY},
    {"came back under another type", [](FakeAccount& a) { a.values = {StringValue(0x6600001E, "text")}; },
     TRUE, "Error (0x0): Could not locate property.\n", Opened("01") + ReadAndGiveBack("01"), S_OK},
    {"came back under another tag with another success code",
     [](FakeAccount& a) {
       a.getPropsResult = 0x00000001;
       a.values = {LongValue(0x66010003, 42)};
     },
     TRUE, "Error (0x1): Could not locate property.\n", Opened("01") + ReadAndGiveBack("01"), 0x00000001},
    {"success without a value array",
     [](FakeAccount& a) {
       a.getPropsGivesArray = false;
       a.reportedCount = 1;
     },
     TRUE, "Error (0x0): Could not locate property.\n", Opened("01") + ReadAndGiveBack("01", false), S_OK},
    {"success with a count of 0",
     [](FakeAccount& a) {
       Found(a);
       a.reportedCount = 0;
     },
     TRUE, "Error (0x0): Could not locate property.\n", Opened("01") + ReadAndGiveBack("01"), S_OK},
#if !defined(_WIN64)
    {"forced access refused, internal opener used with MAPI_MODIFY alone",
     [](FakeAccount& a) {
       Refused(a);
       Found(a);
     },
     TRUE, kDeleted,
     Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001"} + ReadDeleteAndGiveBack("01"), S_OK},
    {"section cannot be opened at all",
     [](FakeAccount& a) {
       Refused(a);
       a.openerResult = MAPI_E_NOT_FOUND;
       a.openerGivesSection = false;
     },
     TRUE, "", Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001"}, MAPI_E_NOT_FOUND},
    {"opener fails and still gives a section",
     [](FakeAccount& a) {
       Refused(a);
       a.openerResult = MAPI_E_NOT_FOUND;
     },
     TRUE, "", Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001", "Release Section[01]"},
     MAPI_E_NOT_FOUND},
    {"opener succeeds without a section",
     [](FakeAccount& a) {
       Refused(a);
       a.openerGivesSection = false;
     },
     TRUE, "", Opened("01") + Calls{"Opener.OpenSection uid=01 flags=0x00000001"}, S_OK},
#else
    // The opener's place is not known in a 64-bit build: a refused forced open ends the account.
    {"forced access refused: no internal opener in a 64-bit build",
     [](FakeAccount& a) {
       Refused(a);
       Found(a);
     },
     TRUE, "", Opened("01"), MAPI_E_NO_ACCESS},
#endif
    {"forced open succeeds without a section", [](FakeAccount& a) { a.forcedOpenGivesSection = false; }, TRUE,
     "", Opened("01"), S_OK},
  };
  return cases;
}

class ExamineAccountSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

TEST_F(ExamineAccountSectionTest, EachSituationPrintsItsLinesAndGivesEverythingBack) {
  for (const AccountCase& c : AccountCases()) {
    SCOPED_TRACE(c.name);
    ResetFake();
    c.arrange(Fake().accounts[0x01]);
    const SectionRun run = RunOnFakeSection([&](RunReport& report, IMsgServiceAdmin* admin, MAPIUID* uid) {
      return ExamineAccountSection(report, admin, uid, kTag, c.deleteRequested);
    });
    EXPECT_EQ(run.output, TextModeBytes(c.output));
    EXPECT_EQ(run.calls, c.calls);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(Fake().objectsAlive, 0);
    EXPECT_EQ(Fake().buffersAllocated, 0);
  }
}

TEST_F(ExamineAccountSectionTest, NullOpenerSkipsTheAccountSilently) {
  Fake().serviceAdminHoldsOpener = false;
  Refused(Fake().accounts[0x01]);
  MAPIUID uid = FakeUid(0x01);
  UniqueInterface<IMsgServiceAdmin> admin(NewFakeServiceAdmin());
  StdoutCapture capture;
  StreamPrinter out(StandardOutput());
  TextReport text(out);
  const HRESULT hr = ExamineAccountSection(text, admin.get(), &uid, kTag, TRUE);
  EXPECT_EQ(capture.Finish(), "");
  EXPECT_LT(hr, 0);
  EXPECT_EQ(Fake().calls, Opened("01"));
}

// ---------------------------------------------------------------------------------------------
// The walk: ExamineExchangeAccounts over the message-service table.

class ExamineExchangeAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }

  // Runs the walk for profile "Work" and checks that nothing is left alive afterwards.
  std::string Walk(BOOL deleteRequested, HRESULT* result = nullptr) {
    StdoutCapture capture;
    StreamPrinter out(StandardOutput());
    TextReport text(out);
    const HRESULT hr = ExamineExchangeAccounts(text, "Work", kTag, deleteRequested);
    if (result != nullptr) *result = hr;
    EXPECT_EQ(Fake().objectsAlive, 0);
    EXPECT_EQ(Fake().buffersAllocated, 0);
    return capture.Finish();
  }

 public:
  // A row as the table gives it; the UID bytes are copied by the fake into guarded memory.
  FakeRow Row(const char* service, const char* displayName, BYTE id) {
    MAPIUID& uid = uids_.at(usedUids_++);
    uid = FakeUid(id);
    return {StringValue(PR_SERVICE_NAME_A, service), StringValue(PR_DISPLAY_NAME_A, displayName),
            BinaryValue(PR_EMSMDB_SECTION_UID, sizeof(MAPIUID), uid.ab)};
  }

 protected:
  std::vector<MAPIUID> uids_ = std::vector<MAPIUID>(16);
  size_t usedUids_ = 0;
};

TEST_F(ExamineExchangeAccountsTest, ProfileWithoutServicesPrintsNothing) {
  HRESULT hr = E_UNEXPECTED;
  EXPECT_EQ(Walk(TRUE, &hr), "");
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Fake().calls, kWalkStart + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, OneAccountFoundAndDeleted) {
  Fake().rows = {Row("MSEMS", "Mailbox - Ann", 0x01)};
  Found(Fake().accounts[0x01]);
  EXPECT_EQ(Walk(TRUE), TextModeBytes("Examining account Mailbox - Ann\n" + kDeleted));
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("01") + ReadDeleteAndGiveBack("01") + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, LocateOnlyStillOpensForWriting) {
  Fake().rows = {Row("MSEMS", "Mailbox - Ann", 0x01)};
  Found(Fake().accounts[0x01]);
  EXPECT_EQ(Walk(FALSE), TextModeBytes("Examining account Mailbox - Ann\n" + kLocated));
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("01") + ReadAndGiveBack("01") + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, TwoAccountsInTableOrderEachWithItsOwnOutcome) {
  Fake().rows = {Row("MSEMS", "Second", 0x02), Row("MSEMS", "First", 0x01)};
  Found(Fake().accounts[0x02]);
  Fake().accounts[0x01].getPropsResult = MAPI_W_ERRORS_RETURNED;
  Fake().accounts[0x01].values = {ErrorValue(kTag, MAPI_E_NOT_FOUND)};
  EXPECT_EQ(Walk(TRUE), TextModeBytes("Examining account Second\n" + kDeleted +
                                      "Examining account First\n"
                                      "\tThis property was not found in this account.\n"));
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("02") + ReadDeleteAndGiveBack("02") + Opened("01") +
                              ReadAndGiveBack("01") + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, AccountThatCannotBeOpenedDoesNotStopTheWalk) {
  Fake().rows = {Row("MSEMS", "Locked", 0x01), Row("MSEMS", "Open", 0x02)};
  Refused(Fake().accounts[0x01]);
  Fake().accounts[0x01].openerResult = MAPI_E_NO_ACCESS;
  Fake().accounts[0x01].openerGivesSection = false;
  Found(Fake().accounts[0x02]);
  HRESULT hr = E_UNEXPECTED;
  EXPECT_EQ(Walk(TRUE, &hr), TextModeBytes("Examining account Locked\nExamining account Open\n" + kDeleted));
  EXPECT_EQ(hr, S_OK);  // what happens in the accounts does not change the walk's result
  EXPECT_EQ(Fake().calls, kWalkStart + Opened("01") + OpenerCall("01") + Opened("02") +
                              ReadDeleteAndGiveBack("02") + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, OtherServicesAreSkippedWithoutALine) {
  // The name must be "MSEMS" exactly: case and length count.
  Fake().rows = {Row("msems", "a", 0x01), Row("MSEMSX", "b", 0x02), Row("MSEM", "c", 0x03),
                 Row("", "d", 0x04), Row("MSPST MS", "e", 0x05)};
  EXPECT_EQ(Walk(TRUE), "");
  EXPECT_EQ(Fake().calls, kWalkStart + kWalkEnd);
}

TEST_F(ExamineExchangeAccountsTest, RowsWithMissingColumns) {
  struct RowCase {
    const char* name;
    std::function<FakeRow(ExamineExchangeAccountsTest&)> row;
    std::string output;
    bool opened;
  };
  const std::vector<RowCase> cases = {
      {"service name missing: examined like an Exchange account",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("", "No name", 0x01);
         row[0] = ErrorValue(PR_SERVICE_NAME_A, MAPI_E_NOT_FOUND);
         return row;
       },
       "Examining account No name\n" + kLocated, true},
      {"display name missing: no Examining line",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "", 0x01);
         row[1] = ErrorValue(PR_DISPLAY_NAME_A, MAPI_E_NOT_FOUND);
         return row;
       },
       kLocated, true},
      {"section UID missing",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "No UID", 0x01);
         row[2] = ErrorValue(PR_EMSMDB_SECTION_UID, MAPI_E_NOT_FOUND);
         return row;
       },
       "Examining account No UID\n\tDoes not appear to be an Exchange account.\n", false},
      {"section UID shorter than a MAPIUID",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "Short UID", 0x01);
         row[2].Value.bin.cb = 4;  // the fake puts these four bytes right before unreadable memory
         return row;
       },
       "Examining account Short UID\n\tDoes not appear to be an Exchange account.\n", false},
      {"section UID of no bytes",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "Empty UID", 0x01);
         row[2].Value.bin.cb = 0;
         row[2].Value.bin.lpb = nullptr;
         return row;
       },
       "Examining account Empty UID\n\tDoes not appear to be an Exchange account.\n", false},
      {"row of two values",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "Two columns", 0x01);
         row.resize(2);  // the fake puts the two values right before unreadable memory
         return row;
       },
       "Examining account Two columns\n\tDoes not appear to be an Exchange account.\n", false},
      {"row of one value",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("MSEMS", "", 0x01);
         row.resize(1);
         return row;
       },
       "\tDoes not appear to be an Exchange account.\n", false},
      {"row of no values", [](ExamineExchangeAccountsTest&) { return FakeRow{}; },
       "\tDoes not appear to be an Exchange account.\n", false},
      {"service name of a null pointer: skipped",
       [](ExamineExchangeAccountsTest& t) {
         FakeRow row = t.Row("", "Null name", 0x01);
         row[0].Value.lpszA = nullptr;
         return row;
       },
       "", false},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFake();
    Fake().rows = {c.row(*this)};
    Found(Fake().accounts[0x01]);
    EXPECT_EQ(Walk(FALSE), TextModeBytes(c.output));
    EXPECT_EQ(Fake().calls, c.opened ? kWalkStart + Opened("01") + ReadAndGiveBack("01") + kWalkEnd
                                     : kWalkStart + kWalkEnd);
  }
}

struct StepFailure {
  const char* name;
  std::function<void(FakeMessaging&)> arrange;
  HRESULT result;
  Calls calls;
};

TEST_F(ExamineExchangeAccountsTest, FailuresBeforeTheWalkPrintNothingAndGiveEverythingBack) {
  const Calls admin = {kWalkStart[0]};
  const Calls services = admin + Calls{kWalkStart[1]};
  const Calls table = services + Calls{kWalkStart[2]};
  const std::vector<StepFailure> cases = {
      {"MAPIAdminProfiles fails",
       [](FakeMessaging& f) {
         f.adminProfilesResult = MAPI_E_NOT_INITIALIZED;
         f.adminProfilesGivesObject = false;
       },
       MAPI_E_NOT_INITIALIZED, admin},
      {"MAPIAdminProfiles fails and still gives an object",
       [](FakeMessaging& f) { f.adminProfilesResult = MAPI_E_NOT_INITIALIZED; }, MAPI_E_NOT_INITIALIZED,
       admin + Calls{"Release ProfAdmin"}},
      {"MAPIAdminProfiles succeeds without an object",
       [](FakeMessaging& f) { f.adminProfilesGivesObject = false; }, S_OK, admin},
      {"AdminServices fails",
       [](FakeMessaging& f) {
         f.adminServicesResult = MAPI_E_NOT_FOUND;
         f.adminServicesGivesObject = false;
       },
       MAPI_E_NOT_FOUND, services + Calls{"Release ProfAdmin"}},
      {"AdminServices fails and still gives an object",
       [](FakeMessaging& f) { f.adminServicesResult = MAPI_E_NOT_FOUND; }, MAPI_E_NOT_FOUND,
       services + Calls{"Release ServiceAdmin", "Release ProfAdmin"}},
      {"AdminServices succeeds without an object",
       [](FakeMessaging& f) { f.adminServicesGivesObject = false; }, S_OK,
       services + Calls{"Release ProfAdmin"}},
      {"GetMsgServiceTable fails",
       [](FakeMessaging& f) {
         f.serviceTableResult = MAPI_E_NO_ACCESS;
         f.serviceTableGivesObject = false;
       },
       MAPI_E_NO_ACCESS, table + Calls{"Release ServiceAdmin", "Release ProfAdmin"}},
      {"GetMsgServiceTable fails and still gives a table",
       [](FakeMessaging& f) { f.serviceTableResult = MAPI_E_NO_ACCESS; }, MAPI_E_NO_ACCESS,
       table + Calls{"Release Table", "Release ServiceAdmin", "Release ProfAdmin"}},
      {"GetMsgServiceTable succeeds without a table",
       [](FakeMessaging& f) { f.serviceTableGivesObject = false; }, S_OK,
       table + Calls{"Release ServiceAdmin", "Release ProfAdmin"}},
      {"HrQueryAllRows fails",
       [](FakeMessaging& f) {
         f.queryResult = MAPI_E_CALL_FAILED;
         f.queryGivesRows = false;
       },
       MAPI_E_CALL_FAILED,
       kWalkStart + Calls{"FreeProws null", "Release Table", "Release ServiceAdmin", "Release ProfAdmin"}},
      {"HrQueryAllRows fails and still gives rows, which are not walked",
       [](FakeMessaging& f) { f.queryResult = MAPI_E_CALL_FAILED; }, MAPI_E_CALL_FAILED,
       kWalkStart + kWalkEnd},
      {"HrQueryAllRows succeeds without rows", [](FakeMessaging& f) { f.queryGivesRows = false; }, S_OK,
       kWalkStart + Calls{"FreeProws null", "Release Table", "Release ServiceAdmin", "Release ProfAdmin"}},
      {"HrQueryAllRows answers another success code: the walk's result",
       [](FakeMessaging& f) { f.queryResult = 0x00000001; }, 0x00000001, kWalkStart + kWalkEnd},
  };
  for (const StepFailure& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFake();
    c.arrange(Fake());
    if (Fake().queryGivesRows) Fake().rows = {Row("MSEMS", "Never examined", 0x01)};
    if (c.result == 0x00000001) Fake().rows.clear();
    HRESULT hr = E_UNEXPECTED;
    EXPECT_EQ(Walk(TRUE, &hr), "");
    EXPECT_EQ(hr, c.result);
    EXPECT_EQ(Fake().calls, c.calls);
  }
}

TEST_F(ExamineExchangeAccountsTest, ProfileNameIsPassedAsGiven) {
  StdoutCapture capture;
  StreamPrinter out(StandardOutput());
  TextReport text(out);
  ExamineExchangeAccounts(text, "-d \xE9 name", kTag, FALSE);
  capture.Finish();
  ASSERT_GE(Fake().calls.size(), 2u);
  EXPECT_EQ(Fake().calls[1],
            "ProfAdmin.AdminServices profile=\"-d \xE9 name\" password=null ui=0 flags=0x00000000");
}

}  // namespace
