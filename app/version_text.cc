/*
 * Builds the text by appending, so a missing version skips the numbers and their trailing space
 * together.
 */
#include "app/version_text.h"

std::string VersionText(const std::optional<VersionNumber>& version) {
  std::string text;
  if (version) {
    text += std::to_string(version->major);
    text += '.';
    text += std::to_string(version->minor);
    text += '.';
    text += std::to_string(version->patch);
    if (version->build != 0) {
      text += '.';
      text += std::to_string(version->build);
    }
    text += ' ';
  }
  // Pointer size belongs to the build: a 32-bit program on 64-bit Windows still says "(32-bit)".
  text += sizeof(void*) == 8 ? "(64-bit)" : "(32-bit)";
  return text;
}

std::string VersionText() { return VersionText(ReadOwnVersion()); }
