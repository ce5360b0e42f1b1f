// What one run of the tool is asked to do, as read from the command line.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct RunOptions {
  std::optional<std::string> profileName;  // "-p"'s argument (a copy); absent: the default profile
  ULONG propertyTag = 0;
  std::string tagText;           // the positional argument, unchanged
  bool deleteProperty = false;   // -d
  bool allProfiles = false;      // -a
  bool listProperties = false;   // -l
  bool restoreProperty = false;  // -r
  bool outcomeStatus = false;    // -e
  bool csvOutput = false;        // -c
  bool keepBackups = false;      // -k
  unsigned long keepCount = 0;   // -k's count, 0 to 9999
  bool whatIf = false;           // -n
  bool force = false;            // -f
};
