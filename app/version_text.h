// The tool's version and the build's bitness as one text, e.g. "1.0.0 (32-bit)": what -v prints
// after "Korvane ", and what every CSV row names as the build that wrote it.
#pragma once

#include <optional>
#include <string>

#include "app/version_resource.h"

// The running program's version (from its version resource) and this build's bitness.
std::string VersionText();

// The text for a version: "1.0.0", a fourth number only where it is not 0, and the bitness; the
// bitness alone where there is no version.
std::string VersionText(const std::optional<VersionNumber>& version);
