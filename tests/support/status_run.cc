#include "tests/support/status_run.h"

#include <regex>

StatusRun StatusRunFixture::RunWithStatus(const std::vector<std::string>& arguments) const {
  ClearJournal();
  const ProcessResult result = RunTool(arguments);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.errors, "");
  StatusRun run{result.exitCode, result.output, {}};
  static const std::regex number("#[0-9]+");
  const Lines lines = JournalLines();
  for (const std::string& line : lines) run.journal.push_back(std::regex_replace(line, number, "#"));
  if (!LinesStartingWith(lines, "MAPIUninitialize ").empty()) {
    EXPECT_TRUE(NothingLeftAlive()) << ::testing::PrintToString(run.journal);
  }
  if (!lines.empty()) {
    EXPECT_TRUE(NothingLeftAtUnload());
  }
  return run;
}
