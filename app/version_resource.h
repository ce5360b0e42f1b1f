// The tool's own version, read from the version resource of the running program.
#pragma once

#include <optional>

struct VersionNumber {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  unsigned build = 0;
};

// The file version of the resource's fixed part; none when the program has no version resource.
std::optional<VersionNumber> ReadOwnVersion();
