// Runs one operation on profile "Work" of the fakes, whose one Exchange account, "Ann", has the
// section of fake account 0x01: for the unit tests of what is done with one account's section.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/run_event.h"

struct SectionRun {
  std::vector<std::string> events;  // what the operation reported, as DescribeEvent gives it
  std::vector<std::string> calls;   // the whole conversation
};

SectionRun RunOnFakeAccount(const std::function<void(RunReport&)>& operation);

// The calls of the walk of "Work" before its accounts, and after them.
extern const std::vector<std::string> kFakeWalkStart;
extern const std::vector<std::string> kFakeWalkEnd;
