// A report that keeps each event as one line of text: the kind's name from the table of event
// kinds and its payload's fields, so that the tests of the operations check what was found
// without depending on any view's wording.
//   "Deleted value=0x66000003:42"   "Unopened code=0x80070005"   "AccountStart account=Mailbox"
#pragma once

#include <string>
#include <vector>

#include "report/run_event.h"

// The event as a line: its kind's name, then " field=value" for each field of its payload, in
// the order profile, account, backup, tag, value, code, count, defaultRows, profiles, errorValue,
// noProvider. A value is its tag and, for a number, a text or an error value, what it holds
// ("null" for none); an absent account is "(none)".
std::string DescribeEvent(const RunEvent& event);

class RecordingReport final : public RunReport {
 public:
  void Report(const RunEvent& event) override { events.push_back(DescribeEvent(event)); }
  std::vector<std::string> events;
};
