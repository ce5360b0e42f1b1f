#include "tests/support/status_run.h"

#include "tests/support/journal_text.h"

StatusRun StatusRunFixture::RunWithStatus(const std::vector<std::string>& arguments, bool callerChecksErrors) const {
  ClearJournal();
  const ProcessResult result = RunTool(arguments);
  EXPECT_TRUE(result.started);
  if (!callerChecksErrors) {
    EXPECT_EQ(result.errors, "");
  }
  StatusRun run{result.exitCode, result.output, result.errors, {}};
  const Lines lines = JournalLines();
  for (const std::string& line : lines) run.journal.push_back(WithoutObjectNumbers(line));
  if (!LinesStartingWith(lines, "MAPIUninitialize ").empty()) {
    EXPECT_TRUE(NothingLeftAlive()) << ::testing::PrintToString(run.journal);
  }
  if (!lines.empty()) {
    EXPECT_TRUE(NothingLeftAtUnload());
  }
  return run;
}
