#include "app/print_version.h"

#include "app/version_text.h"
#include "common/console_output.h"

void PrintVersion() { PrintOutput("Korvane %s\n", VersionText().c_str()); }
