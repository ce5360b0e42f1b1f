#include "app/print_version.h"

#include "app/version_resource.h"
#include "common/stream_printer.h"

void PrintVersion(StreamPrinter& out) {
  const char* bitness = sizeof(void*) == 8 ? "64-bit" : "32-bit";
  const std::optional<VersionNumber> version = ReadOwnVersion();
  if (!version) {
    out.Printf("Korvane (%s)\n", bitness);
  } else if (version->build != 0) {
    out.Printf("Korvane %u.%u.%u.%u (%s)\n", version->major, version->minor, version->patch, version->build,
               bitness);
  } else {
    out.Printf("Korvane %u.%u.%u (%s)\n", version->major, version->minor, version->patch, bitness);
  }
}
