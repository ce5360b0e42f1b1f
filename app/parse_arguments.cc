#include "app/parse_arguments.h"

#include <cctype>
#include <cstdlib>

namespace {

bool IsSwitch(const char* argument) {
  return argument[0] == '-' || argument[0] == '/' || argument[0] == '\\';
}

// The letter that counts in a switch, folded to lower case; the NUL for a lead character alone.
int SwitchLetter(const char* argument) { return std::tolower(static_cast<unsigned char>(argument[1])); }

// The tag in hexadecimal, as the C runtime's unsigned conversion reads it: leading white space,
// a sign and a "0x" prefix accepted, too large a value saturating at 0xFFFFFFFF. Text that the
// conversion does not consume to its end gives 0. The reading tells which of these it was.
ULONG ConvertTag(const std::string& text) {
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (end == nullptr || *end != '\0') return 0;
  return value;
}

// A count of backups to keep: one to four decimal digits, nothing else.
bool ReadKeepCount(const char* text, unsigned long* count) {
  unsigned long value = 0;
  size_t digits = 0;
  for (; text[digits] != '\0'; ++digits) {
    if (digits == 4 || text[digits] < '0' || text[digits] > '9') return false;
    value = value * 10 + static_cast<unsigned long>(text[digits] - '0');
  }
  if (digits == 0) return false;
  *count = value;
  return true;
}

}  // namespace

int ParseArguments(int argumentCount, char* argumentVector[], RunOptions* options) {
  if (options == nullptr) return 0;
  *options = RunOptions{};

  for (int i = 1; i < argumentCount; ++i) {
    const char* argument = argumentVector[i];
    if (IsSwitch(argument)) {
      // Only the letter after the lead character counts: -delete acts as -d, /P as -p.
      switch (SwitchLetter(argument)) {
        case 'd':
          options->deleteProperty = true;
          break;
        case 'p':
          if (i + 1 >= argumentCount) return 0;
          options->profileName = argumentVector[++i];
          break;
        case 'a':
          options->allProfiles = true;
          break;
        case 'l':
          options->listProperties = true;
          break;
        case 'r':
          options->restoreProperty = true;
          break;
        case 'e':
          options->outcomeStatus = true;
          break;
        case 'c':
          options->csvOutput = true;
          break;
        case 'k':
          if (i + 1 >= argumentCount || !ReadKeepCount(argumentVector[++i], &options->keepCount)) return 0;
          options->keepBackups = true;
          break;
        default:  // "?", any other letter, or the lead character alone
          return 0;
      }
    } else {
      if (!options->tagText.empty()) return 0;  // a second positional argument
      options->tagText = argument;              // an empty one does not take the place
    }
  }
  // Every profile, or the one named: not both.
  if (options->allProfiles && options->profileName) return 0;
  // A restore only adds back: not with a delete, and not with a list run.
  if (options->restoreProperty && (options->deleteProperty || options->listProperties)) return 0;
  if (options->keepBackups) {
    // The housekeeping comes alone (no tag) or after a delete run, whose new backup is one of
    // those kept; never with a listing or a restore.
    if (options->listProperties || options->restoreProperty) return 0;
    if (!options->deleteProperty) return options->tagText.empty() ? 1 : 0;
    if (options->keepCount == 0) return 0;
  }
  if (options->listProperties) {
    // A list run reads every property and changes nothing: no tag, no delete.
    return options->tagText.empty() && !options->deleteProperty ? 1 : 0;
  }
  if (options->tagText.empty()) return 0;

  options->propertyTag = ConvertTag(options->tagText);
  return 1;
}

bool NamesOutcomeSwitch(int argumentCount, char* argumentVector[]) {
  for (int i = 1; i < argumentCount; ++i) {
    if (IsSwitch(argumentVector[i]) && SwitchLetter(argumentVector[i]) == 'e') return true;
  }
  return false;
}

bool NamesVersionSwitch(int argumentCount, char* argumentVector[]) {
  for (int i = 1; i < argumentCount; ++i) {
    if (!IsSwitch(argumentVector[i])) continue;
    const int letter = SwitchLetter(argumentVector[i]);
    if (letter == 'v') return true;
    if (letter == 'p') ++i;  // "-p" takes the next argument as the profile's name, whatever it holds
  }
  return false;
}
