// The run's report as text for a person, on standard output, each line printed as its event comes.
#pragma once

#include "common/run_report.h"

class TextReport final : public RunReport {
 public:
  void Report(const RunEvent& event) override;
};
