// What one run of the tool is asked to do, as read from the command line.
#pragma once

#include <windows.h>

#include <string>

// How the positional argument read as a property tag.
enum class TagReading {
  kHexadecimal,        // a hexadecimal number to its end, within 32 bits
  kNotHexadecimal,     // not hexadecimal to its end: the tag is 0
  kPastThirtyTwoBits,  // hexadecimal, but its value is past 32 bits: the tag is 0xFFFFFFFF
};

struct RunOptions {
  // The profile to examine: the "-p" argument itself (not a copy), or the default profile's
  // name that main keeps alive for the whole run. Null while no profile is chosen.
  const char* profileName = nullptr;
  // 1 when "-d" asked for the property to be deleted.
  int deleteProperty = 0;
  // The property tag converted from tagText.
  ULONG propertyTag = 0;
  // The positional argument, unchanged.
  std::string tagText;
  // How tagText read as propertyTag.
  TagReading tagReading = TagReading::kHexadecimal;
  // 1 when "-a" asked for every profile of the profile table (the tool's own backups excepted).
  int allProfiles = 0;
  // 1 when "-l" asked for every property of each account's section to be listed.
  int listProperties = 0;
  // 1 when "-r" asked for the property to be put back from the profile's backups.
  int restoreProperty = 0;
  // 1 when "-e" asked for the exit status to tell the run's outcome.
  int outcomeStatus = 0;
  // 1 when "-c" asked for the outcome as a CSV table instead of the text report.
  int csvOutput = 0;
  // 1 when "-k" asked for the backups of each profile beyond the newest keepCount to be deleted.
  int keepBackups = 0;
  // The count given with "-k": 0 to 9999.
  unsigned long keepCount = 0;
};
