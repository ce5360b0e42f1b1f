// Finding the mail client: a stand-in program running under the client's image name, in any
// case, is found by its process id; under any other name, or once it has ended, nothing is.
#include "app/mail_client_process.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/stand_in_process.h"

namespace {

TEST(MailClientProcess, NoneWhileNoClientRuns) { EXPECT_EQ(FindMailClientProcess(), std::nullopt); }

struct ImageCase {
  const char* name;
  std::string image;
  bool found;
};

class MailClientImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(MailClientImage, FoundByItsProcessIdOnlyUnderTheClientsName) {
  const ImageCase& c = GetParam();
  StandInProcess program(c.image);
  ASSERT_TRUE(program.Running()) << c.image;
  const std::optional<DWORD> found = FindMailClientProcess();
  if (c.found) {
    EXPECT_EQ(found, std::optional<DWORD>(program.Id())) << c.image;
  } else {
    EXPECT_EQ(found, std::nullopt) << c.image;
  }
  program.Stop();
  EXPECT_EQ(FindMailClientProcess(), std::nullopt) << "found after it ended: " << c.image;
}

INSTANTIATE_TEST_SUITE_P(Cases, MailClientImage,
                         ::testing::Values(ImageCase{"UpperCase", "OUTLOOK.EXE", true},
                                           ImageCase{"LowerCase", "outlook.exe", true},
                                           ImageCase{"MixedCase", "Outlook.Exe", true},
                                           // Only the whole name: no prefix, suffix or other program.
                                           ImageCase{"LongerName", "OUTLOOK2.EXE", false},
                                           ImageCase{"NameWithinAnother", "NOTOUTLOOK.EXE", false},
                                           ImageCase{"OtherProgram", "idle.exe", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Among other programs the client is still found, and its own id is given.
TEST(MailClientProcess, FoundAmongOtherPrograms) {
  StandInProcess before("before.exe");
  StandInProcess client("OUTLOOK.EXE");
  StandInProcess after("after.exe");
  ASSERT_TRUE(before.Running() && client.Running() && after.Running());
  EXPECT_EQ(FindMailClientProcess(), std::optional<DWORD>(client.Id()));
}

}  // namespace
