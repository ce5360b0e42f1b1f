#include "app/print_version.h"

#include "app/version_resource.h"
#include "common/console_output.h"

void PrintVersion() {
  const char* bitness = sizeof(void*) == 8 ? "64-bit" : "32-bit";
  const std::optional<VersionNumber> version = ReadOwnVersion();
  if (!version) {
    PrintOutput("Korvane (%s)\n", bitness);
  } else if (version->build != 0) {
    PrintOutput("Korvane %u.%u.%u.%u (%s)\n", version->major, version->minor, version->patch, version->build,
                bitness);
  } else {
    PrintOutput("Korvane %u.%u.%u (%s)\n", version->major, version->minor, version->patch, bitness);
  }
}
