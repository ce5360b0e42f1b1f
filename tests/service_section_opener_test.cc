// OpenServiceSectionForced: forced access first, then the internal opener at byte 0x48 of the
// service administration object with the caller's flags without MAPI_FORCE_ACCESS.
#include "profile/service_section_opener.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/support/pages.h"

namespace {

using Calls = std::vector<std::string>;

class ServiceSectionOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }

  // Opens section 01 and returns the calls made; the section and the administration object
  // are given back afterwards, and the test checks that nothing is left.
  Calls Open(const IID* interfaceId, ULONG flags, HRESULT* result, bool* gotSection) {
    MAPIUID uid = FakeUid(0x01);
    Calls calls;
    {
      UniqueInterface<IMsgServiceAdmin> admin(NewFakeServiceAdmin());
      UniqueInterface<IProfSect> section;
      *result = OpenServiceSectionForced(admin.get(), &uid, interfaceId, flags, section.Out());
      *gotSection = static_cast<bool>(section);
      calls = Fake().calls;
    }
    EXPECT_EQ(Fake().objectsAlive, 0);
    return calls;
  }
};

TEST_F(ServiceSectionOpenerTest, FakeHoldsTheOpenerWhereThePlatformDoes) {
  EXPECT_TRUE(FakeServiceAdminLayoutMatches());
}

TEST_F(ServiceSectionOpenerTest, ForcedAccessSucceeding) {
  HRESULT hr = E_FAIL;
  bool got = false;
  Fake().accounts[0x01].forcedOpenResult = MAPI_W_ERRORS_RETURNED;  // any success is kept as it is
  const Calls calls = Open(nullptr, MAPI_MODIFY, &hr, &got);
  EXPECT_EQ(hr, MAPI_W_ERRORS_RETURNED);
  EXPECT_TRUE(got);
  EXPECT_EQ(calls, (Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080001"}));
}

#if !defined(_WIN64)
// In a 32-bit build the internal opener at byte 0x48 takes over when forced access is refused.
TEST_F(ServiceSectionOpenerTest, RefusedForcedAccessFallsBackToTheInternalOpener) {
  static const IID someInterface = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  FakeAccount& account = Fake().accounts[0x01];
  account.forcedOpenResult = MAPI_E_NO_ACCESS;
  account.forcedOpenGivesSection = false;
  HRESULT hr = E_FAIL;
  bool got = false;
  // The caller's own flags pass through; MAPI_FORCE_ACCESS is added first, then taken away.
  const Calls calls = Open(&someInterface, MAPI_MODIFY | MAPI_FORCE_ACCESS | 0x10, &hr, &got);
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(got);
  EXPECT_EQ(calls, (Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=set flags=0x00080011",
                          "Opener.OpenSection uid=01 flags=0x00000011"}));
}

TEST_F(ServiceSectionOpenerTest, TheOpenersFailureIsTheResult) {
  FakeAccount& account = Fake().accounts[0x01];
  account.forcedOpenResult = MAPI_E_NO_ACCESS;
  account.forcedOpenGivesSection = false;
  account.openerResult = MAPI_E_NOT_FOUND;
  account.openerGivesSection = false;
  HRESULT hr = S_OK;
  bool got = true;
  const Calls calls = Open(nullptr, MAPI_MODIFY, &hr, &got);
  EXPECT_EQ(hr, MAPI_E_NOT_FOUND);
  EXPECT_FALSE(got);
  EXPECT_EQ(calls, (Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080001",
                          "Opener.OpenSection uid=01 flags=0x00000001"}));
}

TEST_F(ServiceSectionOpenerTest, SectionLeftByTheFailedForcedAttemptIsGivenBackFirst) {
  FakeAccount& account = Fake().accounts[0x01];
  account.forcedOpenResult = MAPI_E_NO_ACCESS;
  account.forcedOpenGivesSection = true;
  HRESULT hr = E_FAIL;
  bool got = false;
  const Calls calls = Open(nullptr, MAPI_MODIFY, &hr, &got);
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(got);
  EXPECT_EQ(calls, (Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080001",
                          "Release Section[01]", "Opener.OpenSection uid=01 flags=0x00000001"}));
}

// Objects of the platform's binary shape, built by hand, for the openers that no fake of ours
// would be: a method table is an array of code addresses, and an object starts with a pointer
// to its table.
using Method = void (*)(void);

// A service administration object whose OpenProfileSection (slot 10) refuses forced access.
HRESULT STDMETHODCALLTYPE RefuseOpen(IMsgServiceAdmin*, MAPIUID*, const IID*, ULONG, IProfSect** section) {
  *section = nullptr;
  return MAPI_E_NO_ACCESS;
}
const Method kRefusingAdminMethods[15] = {nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          reinterpret_cast<Method>(&RefuseOpen)};

// One with the platform's layout up to the opener pointer, which holds whatever a case puts there.
struct ShapedAdmin {
  const Method* methods = kRefusingAdminMethods;
  BYTE room[kSectionOpenerOffset - sizeof(void*)] = {};
  const void* opener = nullptr;
};
static_assert(offsetof(ShapedAdmin, opener) == kSectionOpenerOffset);

// A genuine opening method, in this program's code.
int genuineOpens = 0;
HRESULT STDMETHODCALLTYPE GenuineOpen(ISectionOpener*, MAPIUID*, ULONG, IProfSect** section) {
  ++genuineOpens;
  *section = nullptr;
  return MAPI_E_NOT_FOUND;
}

// Breakpoint bytes: a call into them would end the test program.
BYTE moduleData[64];

TEST_F(ServiceSectionOpenerTest, OnlyAPlausibleOpenerIsCalled) {
  Pages heapCode(1, PAGE_READWRITE);
  Pages privateCode(1, PAGE_EXECUTE_READWRITE);
  Pages unreadable(1, PAGE_NOACCESS);
  std::memset(heapCode.get(), 0xCC, 64);
  std::memset(privateCode.get(), 0xCC, 64);
  std::memset(moduleData, 0xCC, sizeof moduleData);
  struct Opener {
    const void* methods;
  };
  auto table = [](const void* openSection) {
    return std::vector<Method>{nullptr, nullptr, nullptr, reinterpret_cast<Method>(openSection)};
  };
  const std::vector<Method> genuine = table(reinterpret_cast<const void*>(&GenuineOpen));
  const std::vector<Method> intoHeap = table(heapCode.get());
  const std::vector<Method> intoPrivateCode = table(privateCode.get());
  const std::vector<Method> intoModuleData = table(moduleData);
  const Opener genuineOpener{genuine.data()};
  const Opener heapOpener{intoHeap.data()};
  const Opener privateCodeOpener{intoPrivateCode.data()};
  const Opener moduleDataOpener{intoModuleData.data()};
  const Opener unreadableTable{unreadable.get()};
  const Opener noTable{nullptr};
  // A method table that ends on the page before an unreadable one, short of the opening method.
  const GuardedBytes shortTable(3 * sizeof(Method));
  const Method* shortMethods = reinterpret_cast<const Method*>(shortTable.get());
  const Opener shortTableOpener{shortMethods};
  struct Case {
    const char* what;
    const void* opener;
    HRESULT result;
    int genuineOpens;
  };
  const Case cases[] = {
      {"a method in the code of a module is called", &genuineOpener, MAPI_E_NOT_FOUND, 1},
      {"a method on the heap", &heapOpener, MAPI_E_NO_ACCESS, 0},
      {"a method in executable memory of no module", &privateCodeOpener, MAPI_E_NO_ACCESS, 0},
      {"a method in a module's data", &moduleDataOpener, MAPI_E_NO_ACCESS, 0},
      {"an opener in unreadable memory", unreadable.get(), MAPI_E_NO_ACCESS, 0},
      {"an opener whose method table is unreadable", &unreadableTable, MAPI_E_NO_ACCESS, 0},
      {"an opener without a method table", &noTable, MAPI_E_NO_ACCESS, 0},
      {"a method table too short for the opening method", &shortTableOpener, MAPI_E_NO_ACCESS, 0},
  };
  for (const auto& c : cases) {
    genuineOpens = 0;
    ShapedAdmin admin;
    admin.opener = c.opener;
    MAPIUID uid = FakeUid(0x01);
    IProfSect* section = nullptr;
    const HRESULT hr = OpenServiceSectionForced(reinterpret_cast<IMsgServiceAdmin*>(&admin), &uid, nullptr,
                                                MAPI_MODIFY, &section);
    EXPECT_EQ(hr, c.result) << c.what;
    EXPECT_EQ(genuineOpens, c.genuineOpens) << c.what;
    EXPECT_EQ(section, nullptr) << c.what;
  }
}

// An object that ends on the page before an unreadable one, too small to hold the opener
// pointer: nothing past its end is read (a read would end the test program).
TEST_F(ServiceSectionOpenerTest, AnObjectTooSmallToHoldTheOpenerIsNotReadPastItsEnd) {
  const GuardedBytes pages(sizeof(const Method*));
  auto* object = reinterpret_cast<const Method**>(pages.get());
  *object = kRefusingAdminMethods;
  MAPIUID uid = FakeUid(0x01);
  IProfSect* section = nullptr;
  EXPECT_EQ(OpenServiceSectionForced(reinterpret_cast<IMsgServiceAdmin*>(object), &uid, nullptr, MAPI_MODIFY,
                                     &section),
            MAPI_E_NO_ACCESS);
  EXPECT_EQ(section, nullptr);
}

#else
// The opener's place is not known in a 64-bit build: the forced attempt's failure stands, even
// though the fake holds a working opener that a guess could find.
TEST_F(ServiceSectionOpenerTest, RefusedForcedAccessIsTheResultInA64BitBuild) {
  FakeAccount& account = Fake().accounts[0x01];
  account.forcedOpenResult = MAPI_E_NO_ACCESS;
  account.forcedOpenGivesSection = true;  // left behind by the failure: given back
  HRESULT hr = S_OK;
  bool got = true;
  const Calls calls = Open(nullptr, MAPI_MODIFY, &hr, &got);
  EXPECT_EQ(hr, MAPI_E_NO_ACCESS);
  EXPECT_FALSE(got);
  EXPECT_EQ(calls, (Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080001",
                          "Release Section[01]"}));
}
#endif

TEST_F(ServiceSectionOpenerTest, NullOpenerIsAFailedOpenNotACrash) {
  Fake().serviceAdminHoldsOpener = false;
  FakeAccount& account = Fake().accounts[0x01];
  account.forcedOpenResult = MAPI_E_NO_ACCESS;
  account.forcedOpenGivesSection = false;
  HRESULT hr = S_OK;
  bool got = true;
  const Calls calls = Open(nullptr, MAPI_MODIFY, &hr, &got);
  EXPECT_EQ(hr, MAPI_E_NO_ACCESS);
  EXPECT_FALSE(got);
  EXPECT_EQ(calls, (Calls{"ServiceAdmin.OpenProfileSection uid=01 iid=null flags=0x00080001"}));
}

}  // namespace
