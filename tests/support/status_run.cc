#include "tests/support/status_run.h"

#include "tests/support/journal_text.h"

StatusRun StatusRunFixture::RunWithStatus(const std::vector<std::string>& arguments,
                                          const ExpectedTable& table, bool callerChecksErrors) const {
  Lines journal;
  const ProcessResult result = RunLeavingNothing(arguments, table, false, &journal);
  if (!callerChecksErrors) {
    EXPECT_EQ(result.errors, "");
  }
  StatusRun run{result.exitCode, result.output, result.errors, {}};
  for (const std::string& line : journal) run.journal.push_back(WithoutObjectNumbers(line));
  return run;
}
