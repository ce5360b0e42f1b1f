// The run's identity that every CSV row carries: the computer and user as the system names them
// (UTF-8), the start time in UTC and the version text that -v prints.
#include "app/run_identity.h"

#include <windows.h>
#define SECURITY_WIN32
#include <security.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/process_token_user.h"
#include "app/version_text.h"
#include "common/text_encoding.h"

namespace {

// FILETIME's count at 1970-01-01T00:00:00Z, and its units per second.
constexpr std::uint64_t kUnixEpoch = 116444736000000000ULL;
// FILETIME counts in units of 100 nanoseconds. As a 64-bit constant it also makes the products in
// the table 64-bit.
constexpr std::uint64_t kSecond = 10000000ULL;

struct TimeCase {
  const char* what;
  std::uint64_t fileTime;
  // Empty where the count cannot be converted to a date.
  const char* expected;
};

class UtcTime : public testing::TestWithParam<TimeCase> {};

TEST_P(UtcTime, IsWrittenAsIsoUtc) { EXPECT_EQ(UtcTimeText(GetParam().fileTime), GetParam().expected); }

// 1797930495 seconds are 20809 days and 32895 seconds, which is 09:08:15. "FractionDropped" adds
// one unit less than a second and must give the same text: the fraction is cut, not rounded.
// 2147483648 is one more than a signed 32-bit count can hold. The last value has the top bit set,
// which the system's conversion refuses.
const TimeCase kTimeCases[] = {
    {"TheCountsStart", 0, "1601-01-01T00:00:00Z"},
    {"UnixEpoch", kUnixEpoch, "1970-01-01T00:00:00Z"},
    {"EveryFieldTwoDigits", kUnixEpoch + 1797930495 * kSecond, "2026-12-22T09:08:15Z"},
    {"FractionDropped", kUnixEpoch + 1797930495 * kSecond + kSecond - 1, "2026-12-22T09:08:15Z"},
    {"LastSecondOfAYear", kUnixEpoch + 946684799 * kSecond, "1999-12-31T23:59:59Z"},
    {"LeapDay", kUnixEpoch + 951782400 * kSecond, "2000-02-29T00:00:00Z"},
    {"PastThirtyTwoBitSeconds", kUnixEpoch + 2147483648ULL * kSecond, "2038-01-19T03:14:08Z"},
    {"NotConvertible", 0x8000000000000000ULL, ""},
};

INSTANTIATE_TEST_SUITE_P(RunIdentity, UtcTime, testing::ValuesIn(kTimeCases),
                         [](const testing::TestParamInfo<TimeCase>& info) { return info.param.what; });

#ifdef _WIN64
// Follows this test's own build, which is also the build of the code linked into it.
constexpr char kBitness[] = "(64-bit)";
#else
constexpr char kBitness[] = "(32-bit)";
#endif

struct VersionCase {
  const char* what;
  std::optional<VersionNumber> version;
  // Ends in the blank that parts it from the bitness; empty without a version, so that the bitness
  // stands alone.
  std::string expected;
};

class Version : public testing::TestWithParam<VersionCase> {};

TEST_P(Version, IsNamedWithTheBitness) {
  EXPECT_EQ(VersionText(GetParam().version), GetParam().expected + kBitness);
}

const VersionCase kVersionCases[] = {
    {"ThreeNumbers", VersionNumber{1, 0, 0, 0}, "1.0.0 "},
    {"FourthNumberWhereNotZero", VersionNumber{1, 2, 3, 4}, "1.2.3.4 "},
    {"FourthNumberAlone", VersionNumber{0, 0, 0, 7}, "0.0.0.7 "},
    {"SeveralDigits", VersionNumber{10, 20, 65535, 0}, "10.20.65535 "},
    {"NoVersionResource", std::nullopt, ""},
};

INSTANTIATE_TEST_SUITE_P(RunIdentity, Version, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<VersionCase>& info) { return info.param.what; });

// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
std::uint64_t Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

// The names as the system gives them to this test, in UTF-8.
std::string SystemComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Goes in as the buffer's room with the terminator and comes back as the name's length without
  // it.
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? Utf8FromWide({name, size}) : "";
}

std::string SamCompatibleUserName() {
  wchar_t name[512] = {};
  ULONG size = 512;
  // May fail where the account has no such name; the empty result sends the test to the plain
  // name.
  return GetUserNameExW(NameSamCompatible, name, &size) ? Utf8FromWide({name, size}) : "";
}

std::string PlainUserName() {
  wchar_t name[512] = {};
  DWORD size = 512;
  // Unlike the two calls above, this one counts the terminator, hence one less; the test for zero
  // keeps the subtraction from wrapping.
  return GetUserNameW(name, &size) && size > 0 ? Utf8FromWide({name, size - 1}) : "";
}

// The process token's account as LookupAccountSidW names it, asked here on its own.
std::string LookedUpUserName() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
  unsigned char record[512];
  DWORD size = 0;
  const BOOL read = GetTokenInformation(token, TokenUser, record, sizeof record, &size);
  CloseHandle(token);
  if (!read) return "";
  wchar_t name[256], domain[256];
  DWORD nameSize = 256, domainSize = 256;
  SID_NAME_USE use;
  if (!LookupAccountSidW(nullptr, reinterpret_cast<TOKEN_USER*>(record)->User.Sid, name, &nameSize, domain,
                         &domainSize, &use)) {
    return "";
  }
  return Utf8FromWide(domain) + "\\" + Utf8FromWide(name);
}

TEST(RunIdentity, NamesTheComputerUserTimeAndBuildAsTheSystemDoes) {
  const std::string before = UtcTimeText(Now());
  const RunIdentity identity = ReadRunIdentity();
  const std::string after = UtcTimeText(Now());

  const std::string computer = SystemComputerName();
  ASSERT_NE(computer, "");
  EXPECT_EQ(identity.computer, computer);

  const std::string plain = PlainUserName();
  ASSERT_NE(plain, "");
  // DOMAIN\user: the domain form, not the name alone; the same name as the SAM-compatible one.
  EXPECT_EQ(identity.user, LookedUpUserName());
  EXPECT_EQ(identity.user.substr(identity.user.find('\\') + 1), plain) << identity.user;
  const std::string sam = SamCompatibleUserName();
  if (!sam.empty()) {
    EXPECT_EQ(identity.user, sam);
  }

  // The fixed-width text orders as the times do.
  EXPECT_LE(before, identity.time);
  EXPECT_LE(identity.time, after);
  EXPECT_EQ(identity.time.size(), std::string("2026-12-22T09:08:15Z").size()) << identity.time;

  EXPECT_EQ(identity.version, VersionText());
}

TEST(RunIdentity, TheAccountLookupFailingGivesThePlainUserName) {
  int plainAsked = 0;
  const auto plain = [&] {
    ++plainAsked;
    return std::wstring(L"ann");
  };
  EXPECT_EQ(RunUserName([] { return std::wstring(L"DESK\\ann"); }, plain), L"DESK\\ann");
  EXPECT_EQ(plainAsked, 0);
  EXPECT_EQ(RunUserName([] { return std::wstring(); }, plain), L"ann");
  EXPECT_EQ(plainAsked, 1);
  EXPECT_EQ(RunUserName([] { return std::wstring(); }, [] { return std::wstring(); }), L"");
}

TEST(RunIdentity, TheAccountOfTheSystemSidIsNamedWithItsDomain) {
  unsigned char sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, sid, &size));
  const std::wstring name = AccountNameOf(sid);
  EXPECT_EQ(name.substr(name.find(L'\\') + 1), L"SYSTEM") << Utf8FromWide(name);
  EXPECT_NE(name.find(L'\\'), std::wstring::npos) << Utf8FromWide(name);
  EXPECT_EQ(AccountNameOf(nullptr), L"");
  EXPECT_NE(ProcessTokenUser().Sid(), nullptr);
}

}  // namespace
