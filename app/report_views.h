// Hands each event of the run's report to every view of it, in order.
#pragma once

#include <initializer_list>
#include <vector>

#include "report/run_event.h"

class ReportViews final : public RunReport {
 public:
  ReportViews(std::initializer_list<RunReport*> views) : views_(views) {}
  void Report(const RunEvent& event) override {
    for (RunReport* view : views_) view->Report(event);
  }

 private:
  std::vector<RunReport*> views_;
};
