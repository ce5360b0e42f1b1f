// Listing an account's section: the read-only flags of both opening attempts, the "all
// properties" read, what each answer of GetProps reports, and that the array and the section are
// given back on every path.
#include "profile/account_property_listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "messaging/constants.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/section_run.h"
#include "tests/support/lines.h"

namespace {

using Calls = Lines;
using Events = Lines;

// 0x00080000 is MAPI_FORCE_ACCESS without MAPI_MODIFY (0x1), so the section is opened for reading
// alone. A null interface id asks for the default interface.
const Calls kOpened = {"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080000"};
const Calls kRead = {"Section[01].GetProps tags=null flags=0x00000000"};
// The order matters: the array is freed before the section that gave it is released. Cases without
// an array expect the release alone.
const Calls kGivenBack = {"MAPIFreeBuffer values", "Release Section[01]"};

struct ListCase {
  const char* name;
  std::function<void(FakeAccount&)> arrange;
  Events events;
  Calls calls;
};

char kText[] = "mail.example.com";

void TwoProperties(FakeAccount& a) { a.values = {StringValue(0x6620001E, kText), LongValue(0x66000003, 42)}; }
const Events kTwoListed = {"PropertiesCounted count=2", "Listed value=0x6620001E:mail.example.com",
                           "Listed value=0x66000003:42"};
const Events kNoneListed = {"PropertiesCounted count=0", "NoProperties"};

TEST(ListProperties, EachAnswerReportsItsPropertiesAndGivesEverythingBack) {
  const std::vector<ListCase> cases = {
    {"two properties", TwoProperties, kTwoListed, kOpened + kRead + kGivenBack},
    {"none", [](FakeAccount&) {}, kNoneListed, kOpened + kRead + kGivenBack},
    {"some values are errors",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_W_ERRORS_RETURNED;
       a.values = {ErrorValue(0x6620001E, MAPI_E_NOT_ENOUGH_MEMORY)};
     },
     {"PropertiesCounted count=1", "Listed value=0x6620000A:0x8007000E"},
     kOpened + kRead + kGivenBack},
    {"reading fails",
     [](FakeAccount& a) {
       a.getPropsResult = MAPI_E_NO_ACCESS;
       a.getPropsGivesArray = false;
     },
     {"ListFailed code=0x80070005"},
     kOpened + kRead + Calls{"Release Section[01]"}},
    {"reading fails and still gives an array",
     [](FakeAccount& a) {
       TwoProperties(a);
       a.getPropsResult = MAPI_E_CALL_FAILED;
     },
     {"ListFailed code=0x80004005"},
     kOpened + kRead + kGivenBack},
    {"a count without an array shows nothing",
     [](FakeAccount& a) {
       a.getPropsGivesArray = false;
       a.reportedCount = 3;
     },
     kNoneListed, kOpened + kRead + Calls{"Release Section[01]"}},
#if !defined(_WIN64)
    {"forced access refused: the internal opener, still without MAPI_MODIFY",
     [](FakeAccount& a) {
       TwoProperties(a);
       a.forcedOpenResult = MAPI_E_NO_ACCESS;
       a.forcedOpenGivesSection = false;
     },
     kTwoListed, kOpened + Calls{"Opener.OpenSection uid=01 flags=0x00000000"} + kRead + kGivenBack},
#else
    {"forced access refused: no internal opener in a 64-bit build",
     [](FakeAccount& a) {
       TwoProperties(a);
       a.forcedOpenResult = MAPI_E_NO_ACCESS;
       a.forcedOpenGivesSection = false;
     },
     {"Unopened code=0x80070005"},
     kOpened},
#endif
    {"forced open succeeds without a section",
     [](FakeAccount& a) { a.forcedOpenGivesSection = false; },
     {"Unopened code=0x00000000"},
     kOpened},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFake();
    c.arrange(Fake().accounts[0x01]);
    const SectionRun run =
        RunOnFakeAccount([](RunReport& report) { ListProperties(report, "Work", ListRequest{}); });
    EXPECT_EQ(run.events, Events({"ListStart", "AccountStart account=Ann"}) + c.events);
    EXPECT_EQ(run.calls, kFakeWalkStart + c.calls + kFakeWalkEnd);
    EXPECT_EQ(Fake().objectsAlive, 0);
    EXPECT_EQ(Fake().buffersAllocated, 0);
  }
}

}  // namespace
