// OpenServiceSectionForced: forced access first, then the internal opener at byte 0x48 of the
// service administration object with the caller's flags without MAPI_FORCE_ACCESS.
#include "profile/service_section_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/constants.h"
#include "messaging/unique_interface.h"
#include "tests/fakes/fake_messaging.h"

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
