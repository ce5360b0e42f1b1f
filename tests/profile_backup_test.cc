// The profile backup: the time stamp in local time, the backup name, the copy call and the
// events reported for each outcome.
#include "profile/profile_backup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "messaging/constants.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/recording_report.h"

namespace {

using Calls = std::vector<std::string>;

// Sets the runtime's time zone from a TZ text for the length of a test.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    _putenv_s("TZ", zone);
    // The runtime reads TZ only when _tzset runs, so without this call the conversions would stay
    // in the zone set before.
    _tzset();
  }
  ~TimeZone() {
    // Setting an empty value removes the variable from the environment, and the second _tzset
    // makes the runtime drop the test's zone, so that later tests do not run in it.
    _putenv_s("TZ", "");
    _tzset();
  }
};

// The fields of tm count years from 1900 and months from 0, so March 2024 goes in as 124 and 2.
// _mkgmtime64 reads them as universal time, which makes the result the same whatever TimeZone is
// in force.
__time64_t Universal(int year, int month, int day, int hour, int minute, int second) {
  tm broken{};
  broken.tm_year = year - 1900;
  broken.tm_mon = month - 1;
  broken.tm_mday = day;
  broken.tm_hour = hour;
  broken.tm_min = minute;
  broken.tm_sec = second;
  return _mkgmtime64(&broken);
}

TEST(FormatBackupStampTest, FieldsArePaddedAndTheYearIsInFull) {
  TimeZone zone("UTC0");
  EXPECT_EQ(FormatBackupStampAt(Universal(2024, 3, 5, 9, 7, 2)), "2024-03-05-09:07:02");
  EXPECT_EQ(FormatBackupStampAt(Universal(2031, 12, 31, 23, 59, 59)), "2031-12-31-23:59:59");
  EXPECT_EQ(FormatBackupStampAt(Universal(1999, 1, 1, 0, 0, 0)), "1999-01-01-00:00:00");
}

TEST(FormatBackupStampTest, StampIsLocalTimeNotUniversalTime) {
  // The number in a TZ text is what must be added to local time to reach universal time, so -5
  // means ahead: 09:07:02 becomes 14:07:02.
  TimeZone zone("KRV-5");  // five hours ahead of universal time
  EXPECT_EQ(FormatBackupStampAt(Universal(2024, 3, 5, 9, 7, 2)), "2024-03-05-14:07:02");
  // Five hours after 23:00 on 31 December is 04:00 on 1 January, so the day, month and year must
  // come from the local conversion too, not just the hour.
  EXPECT_EQ(FormatBackupStampAt(Universal(1999, 12, 31, 23, 0, 0)), "2000-01-01-04:00:00");
}

TEST(FormatBackupStampTest, StampIsTheTimeOfTheCall) {
  const __time64_t before = _time64(nullptr);
  const std::string stamp = FormatBackupStamp();
  const __time64_t after = _time64(nullptr);
  // The clock may tick between the readings, so the stamp may match the second before the call or
  // the one after it.
  EXPECT_TRUE(stamp == FormatBackupStampAt(before) || stamp == FormatBackupStampAt(after)) << stamp;
}

class MakeProfileBackupTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }

  // The events of the backup, and the name it gives back.
  Calls Backup(const std::string& profileName, std::string* made = nullptr) {
    RecordingReport recording;
    const std::string backupName = MakeProfileBackup(recording, profileName).name;
    // The name is handed over on failure too, so a caller can check that it came back empty.
    if (made != nullptr) *made = backupName;
    // Checked here so that each test going through this helper also proves that the administration
    // object was released, whatever the outcome.
    EXPECT_EQ(Fake().objectsAlive, 0);
    return recording.events;
  }
};

const Calls kCopied = {"MAPIAdminProfiles flags=0x00000000",
                       "ProfAdmin.CopyProfile old=\"Work\" password=null ui=0 flags=0x00000000",
                       "Release ProfAdmin"};
// A refused copy, and the look in the profile table that follows it.
const Calls kRefused = {"MAPIAdminProfiles flags=0x00000000",
                        "ProfAdmin.CopyProfile old=\"Work\" password=null ui=0 flags=0x00000000",
                        "MAPIAdminProfiles flags=0x00000000",
                        "ProfAdmin.GetProfileTable flags=0x00000000",
                        "HrQueryAllRows table=set columns=0x3001001E restriction=null sort=null limit=0",
                        "FreeProws rows",
                        "Release Table",
                        "Release ProfAdmin",
                        "Release ProfAdmin"};

TEST_F(MakeProfileBackupTest, CopiesToANameWithTheStamp) {
  std::string made;
  const Calls events = Backup("Work", &made);
  EXPECT_TRUE(
      std::regex_match(Fake().copiedTo, std::regex(R"(Work-KorvaneBackup-\d{4}-\d\d-\d\d-\d\d:\d\d:\d\d)")))
      << Fake().copiedTo;
  EXPECT_EQ(events, (Calls{"BackupStart profile=Work", "BackedUp profile=Work backup=" + Fake().copiedTo}));
  EXPECT_EQ(made, Fake().copiedTo);
  EXPECT_EQ(Fake().calls, kCopied);
}

TEST_F(MakeProfileBackupTest, NameBytesPassUnchanged) {
  const std::string name = "Caf\xE9 -p \"x\"";
  const Calls events = Backup(name);
  EXPECT_EQ(Fake().copiedTo.substr(0, name.size() + 15), name + "-KorvaneBackup-");
  EXPECT_EQ(events, (Calls{"BackupStart profile=" + name,
                           "BackedUp profile=" + name + " backup=" + Fake().copiedTo}));
}

TEST_F(MakeProfileBackupTest, OutcomeOfTheCopy) {
  struct Case {
    HRESULT copyResult;
    std::string second;  // empty: "BackedUp profile=Work backup=<name>"
  };
  const std::vector<Case> cases = {
      {MAPI_E_NO_ACCESS, "BackupRefused profile=Work code=0x80070005"},
      {MAPI_E_NOT_FOUND, "BackupRefused profile=Work code=0x8004010F"},
      {static_cast<HRESULT>(0x80000001), "BackupRefused profile=Work code=0x80000001"},
      {MAPI_W_ERRORS_RETURNED, ""},  // a success code with a meaning of its own is a success
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    ResetFake();
    Fake().copyProfileResult = c.copyResult;
    std::string made;
    const Calls events = Backup("Work", &made);
    const std::string second =
        c.second.empty() ? "BackedUp profile=Work backup=" + Fake().copiedTo : c.second;
    EXPECT_EQ(events, (Calls{"BackupStart profile=Work", second}));
    // A refused copy gives no name back.
    EXPECT_EQ(made, c.second.empty() ? Fake().copiedTo : "");
    // No profile of the name stands in the table: the failure is reported at once.
    EXPECT_EQ(Fake().calls, c.second.empty() ? kCopied : kRefused);
  }
}

TEST_F(MakeProfileBackupTest, ANameTakenWaitsForTheNextSecondAndOnlyTheSecondFailureIsReported) {
  // The table holds a profile of each name the copy may take around now, in other letters' case.
  std::vector<std::string> taken;
  const __time64_t now = _time64(nullptr);
  for (__time64_t second = now - 1; second <= now + 4; ++second) {
    taken.push_back("WORK-KORVANEBACKUP-" + FormatBackupStampAt(second));
  }
  for (const std::string& name : taken) Fake().rows.push_back({StringValue(PR_DISPLAY_NAME_A, name.c_str())});
  Fake().copyProfileResult = MAPI_E_NO_ACCESS;
  RecordingReport recording;
  const ProfileBackup made = MakeProfileBackup(recording, "Work");
  EXPECT_EQ(made.name, "");
  EXPECT_EQ(made.code, MAPI_E_NO_ACCESS);
  EXPECT_EQ(recording.events,
            (Calls{"BackupStart profile=Work", "BackupRefused profile=Work code=0x80070005"}));
  Calls expected = kRefused;
  expected.insert(expected.end() - 1,
                  "ProfAdmin.CopyProfile old=\"Work\" password=null ui=0 flags=0x00000000");
  EXPECT_EQ(Fake().calls, expected);
  // The second try's name is a later second's.
  const std::string stamp = Fake().copiedTo.substr(std::string("Work-KorvaneBackup-").size());
  EXPECT_GT(stamp, FormatBackupStampAt(now));
  EXPECT_EQ(Fake().objectsAlive, 0);
}

TEST_F(MakeProfileBackupTest, WithoutAnAdministrationObjectTheBackupIsUnavailable) {
  struct Case {
    const char* name;
    HRESULT result;
    bool givesObject;
    Calls calls;
    std::string event;
  };
  const std::vector<Case> cases = {
      {"fails",
       MAPI_E_NOT_INITIALIZED,
       false,
       {"MAPIAdminProfiles flags=0x00000000"},
       "BackupUnavailable profile=Work code=0x80040605"},
      {"fails and still gives an object",
       MAPI_E_NOT_INITIALIZED,
       true,
       {"MAPIAdminProfiles flags=0x00000000", "Release ProfAdmin"},
       "BackupUnavailable profile=Work code=0x80040605"},
      {"succeeds without an object",
       S_OK,
       false,
       {"MAPIAdminProfiles flags=0x00000000"},
       "BackupUnavailable profile=Work code=0x00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFake();
    Fake().adminProfilesResult = c.result;
    Fake().adminProfilesGivesObject = c.givesObject;
    std::string made = "unset";
    EXPECT_EQ(Backup("Work", &made), (Calls{"BackupStart profile=Work", c.event}));
    EXPECT_EQ(made, "");
    EXPECT_EQ(Fake().calls, c.calls);
  }
}

}  // namespace
