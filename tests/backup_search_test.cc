// Which profile names are backups of a profile, and their order: the stamp read as six numbers
// that the backup's format writes back as the same text, newest first by those numbers.
#include "profile/backup_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

struct StampCase {
  const char* name;
  const char* text;
  bool isStamp;
  BackupStamp numbers;
};

class ReadBackupStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(ReadBackupStampTest, ReadsOnlyWhatTheFormatWritesBack) {
  const StampCase& c = GetParam();
  const auto stamp = ReadBackupStamp(c.text);
  ASSERT_EQ(stamp.has_value(), c.isStamp) << c.text;
  if (c.isStamp) {
    EXPECT_EQ(*stamp, c.numbers);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, ReadBackupStampTest,
    ::testing::Values(StampCase{"Padded", "2026-03-05-09:07:02", true, {2026, 3, 5, 9, 7, 2}},
                      StampCase{"LateInTheYear", "2026-12-31-23:59:59", true, {2026, 12, 31, 23, 59, 59}},
                      StampCase{"FiveDigitYear", "10000-01-01-00:00:00", true, {10000, 1, 1, 0, 0, 0}},
                      StampCase{
                          "ShortYearWrittenWithoutZeros", "999-01-01-00:00:00", true, {999, 1, 1, 0, 0, 0}},
                      StampCase{"Unpadded", "2026-3-5-9:7:2", false, {}},
                      StampCase{"YearWithLeadingZero", "02026-03-05-09:07:02", false, {}},
                      StampCase{"ThreeDigitField", "2026-003-05-09:07:02", false, {}},
                      StampCase{"PlusSign", "+2026-03-05-09:07:02", false, {}},
                      StampCase{"LeadingBlank", " 2026-03-05-09:07:02", false, {}},
                      StampCase{"TrailingBlank", "2026-03-05-09:07:02 ", false, {}},
                      StampCase{"SomethingAfter", "2026-03-05-09:07:02-old", false, {}},
                      StampCase{"ColonForDash", "2026-03-05:09:07:02", false, {}},
                      StampCase{"SecondMissing", "2026-03-05-09:07", false, {}},
                      StampCase{"Empty", "", false, {}}, StampCase{"Letters", "garbage", false, {}},
                      StampCase{"YearTooLarge", "99999999999-03-05-09:07:02", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackupsOfProfile, NewestFirstByTheNumbersNotByTheText) {
  // As text "2026-10-..." sorts before "2026-9-..." would, and "9999" after "10000".
  const Names names = {"Work-KorvaneBackup-2026-09-30-23:59:59",  "Work",
                       "Work-KorvaneBackup-9999-12-31-23:59:59",  "Work-KorvaneBackup-2026-10-01-00:00:00",
                       "Work-KorvaneBackup-10000-01-01-00:00:00", "Work-KorvaneBackup-2026-10-01-00:00:01"};
  EXPECT_EQ(BackupsOfProfile("Work", names),
            (Names{"Work-KorvaneBackup-10000-01-01-00:00:00", "Work-KorvaneBackup-9999-12-31-23:59:59",
                   "Work-KorvaneBackup-2026-10-01-00:00:01", "Work-KorvaneBackup-2026-10-01-00:00:00",
                   "Work-KorvaneBackup-2026-09-30-23:59:59"}));
}

TEST(BackupsOfProfile, NamesThatOnlyLookLikeABackupAreNone) {
  const Names names = {
      "Work-KorvaneBackup-2026-3-5-9:7:2",                          // not the format's own stamp
      "Work-KorvaneBackup-",                                        // no stamp
      "Work-KorvaneBackup-2026-03-05-09:07:02 ",                    // a blank after it
      "Work2-KorvaneBackup-2026-03-05-09:07:02",                    // another profile's
      "Home-KorvaneBackup-2026-03-05-09:07:02",                     // another profile's
      "Work-KorvaneBackup-Work-KorvaneBackup-2026-03-05-09:07:02",  // a backup of the backup's name
      "Work-KorvaneBackup-2026-03-05-09:07:02",                     // the one backup
  };
  EXPECT_EQ(BackupsOfProfile("Work", names), (Names{"Work-KorvaneBackup-2026-03-05-09:07:02"}));
  // The backup of a backup belongs to the profile named by all that stands before its last stamp.
  EXPECT_EQ(BackupsOfProfile("Work-KorvaneBackup-Work", names),
            (Names{"Work-KorvaneBackup-Work-KorvaneBackup-2026-03-05-09:07:02"}));
}

TEST(BackupsOfProfile, NamesInAnyCaseAreTheProfilesAsThePlatformComparesThem) {
  const Names names = {
      "work-KorvaneBackup-2026-03-05-09:07:02",  // an earlier run's, the name as typed
      "Work-korvanebackup-2026-03-05-09:07:03",  // the infix in another case
      "WORK-KORVANEBACKUP-2026-03-05-09:07:01",
      "Caf\xC9-KorvaneBackup-2026-03-05-09:07:02",  // only ASCII letters fold
      "Work-KorvaneBackup-2026-03-05-09:07:00",
  };
  EXPECT_EQ(BackupsOfProfile("Work", names),
            (Names{"Work-korvanebackup-2026-03-05-09:07:03", "work-KorvaneBackup-2026-03-05-09:07:02",
                   "WORK-KORVANEBACKUP-2026-03-05-09:07:01", "Work-KorvaneBackup-2026-03-05-09:07:00"}));
  EXPECT_EQ(BackupsOfProfile("wORK", names), BackupsOfProfile("Work", names));
  EXPECT_EQ(BackupsOfProfile("Caf\xE9", names), Names{});
  EXPECT_EQ(BackupsOfProfile("caf\xC9", names), (Names{"Caf\xC9-KorvaneBackup-2026-03-05-09:07:02"}));
}

TEST(BackupsOfProfile, NoneAmongNoNames) {
  EXPECT_EQ(BackupsOfProfile("Work", {}), Names{});
  EXPECT_EQ(BackupsOfProfile("Work", {"Work", "Home"}), Names{});
}

TEST(BackupsOfProfile, TheSameStampKeepsTheTableOrder) {
  // A provider that compares names without regard to case could hold both.
  const Names names = {"Work-KorvaneBackup-2026-03-05-09:07:02", "Work-KorvaneBackup-2026-03-05-09:07:03",
                       "Work-KorvaneBackup-2026-03-05-09:07:02"};
  EXPECT_EQ(BackupsOfProfile("Work", names), (Names{names[1], names[0], names[2]}));
}

}  // namespace
