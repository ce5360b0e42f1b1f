#include "app/parse_arguments.h"

#include <cctype>
#include <string_view>

namespace {

bool StartsLikeASwitch(std::string_view argument) {
  return !argument.empty() && (argument[0] == '-' || argument[0] == '/' || argument[0] == '\\');
}

// The switch's letter folded to lower case ('?' for -?); 0 when the argument is no switch word:
// a lead character and exactly one ASCII letter or "?".
char SwitchLetter(std::string_view argument) {
  if (argument.size() != 2 || !StartsLikeASwitch(argument)) return 0;
  const char letter = argument[1];
  if (letter == '?') return '?';
  if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  return 0;
}

// The switches that take the next argument as theirs.
bool TakesAnArgument(char letter) { return letter == 'p' || letter == 'k'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A tag: an optional 0x or 0X, then one to eight hexadecimal digits, nothing else.
bool ReadTag(std::string_view text, ULONG* tag) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  if (text.empty() || text.size() > 8) return false;
  ULONG value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value << 4 | static_cast<ULONG>(digit);
  }
  *tag = value;
  return true;
}

// A count of backups to keep: one to four decimal digits, nothing else.
bool ReadKeepCount(std::string_view text, unsigned long* count) {
  if (text.empty() || text.size() > 4) return false;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  *count = value;
  return true;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted += '"';
  return quoted;
}

// True when a switch word with the letter stands in the list, the arguments of -p and -k aside.
bool SwitchStands(int argumentCount, char* argumentVector[], char wanted) {
  for (int i = 1; i < argumentCount; ++i) {
    const char letter = SwitchLetter(argumentVector[i]);
    if (letter == wanted) return true;
    if (TakesAnArgument(letter)) ++i;
  }
  return false;
}

bool AnyArgumentIsOutcomeSwitch(int argumentCount, char* argumentVector[]) {
  for (int i = 1; i < argumentCount; ++i) {
    if (SwitchLetter(argumentVector[i]) == 'e') return true;
  }
  return false;
}

// What is wrong with the list, empty when it describes a run; fills the options as it goes.
std::string ReadRun(int argumentCount, char* argumentVector[], RunOptions& o) {
  for (int i = 1; i < argumentCount; ++i) {
    const std::string_view argument = argumentVector[i];
    if (argument.empty()) continue;
    if (!StartsLikeASwitch(argument)) {
      if (!o.tagText.empty()) {
        return "two property tags were given, " + Quoted(o.tagText) + " and " + Quoted(argument);
      }
      if (!ReadTag(argument, &o.propertyTag)) {
        return Quoted(argument) +
               " is not a property tag: one to eight hexadecimal digits, with or without 0x";
      }
      o.tagText = argument;
      continue;
    }
    switch (SwitchLetter(argument)) {
      case 'p':
        if (i + 1 >= argumentCount) return "-p needs the name of a profile after it";
        o.profileName = argumentVector[++i];
        break;
      case 'k':
        if (i + 1 >= argumentCount) return "-k needs a count after it";
        if (!ReadKeepCount(argumentVector[++i], &o.keepCount)) {
          return Quoted(argumentVector[i]) + " is not a count for -k: a whole number from 0 to 9999";
        }
        o.keepBackups = true;
        break;
      case 'd':
        o.deleteProperty = true;
        break;
      case 'a':
        o.allProfiles = true;
        break;
      case 'l':
        o.listProperties = true;
        break;
      case 'r':
        o.restoreProperty = true;
        break;
      case 'e':
        o.outcomeStatus = true;
        break;
      case 'c':
        o.csvOutput = true;
        break;
      case 'n':
        o.whatIf = true;
        break;
      case 'f':
        o.force = true;
        break;
      default:  // no switch word, or a letter of no switch
        return Quoted(argument) + " is not a switch of this tool";
    }
  }
  // Every profile, or the one named: not both.
  if (o.allProfiles && o.profileName)
    return "-a and -p cannot be given together: every profile, or the one named";
  // A restore only adds back; a listing changes nothing and reads every property.
  if (o.restoreProperty && o.deleteProperty) return "-r cannot be given with -d";
  if (o.listProperties) {
    if (o.deleteProperty) return "-l cannot be given with -d";
    if (o.restoreProperty) return "-l cannot be given with -r";
    if (o.keepBackups) return "-l cannot be given with -k";
    if (!o.tagText.empty()) return "-l takes no property tag";
  }
  if (o.keepBackups) {
    // The housekeeping comes alone (no tag) or after a delete run, whose new backup is one of
    // those kept.
    if (o.restoreProperty) return "-k cannot be given with -r";
    if (!o.deleteProperty && !o.tagText.empty()) return "-k takes a property tag only with -d";
    if (o.deleteProperty && o.keepCount == 0) {
      return "-d -k needs a count of 1 or more: the new backup is one of those kept";
    }
  }
  const bool housekeepingAlone = o.keepBackups && !o.deleteProperty;
  if (!o.listProperties && !housekeepingAlone && o.tagText.empty()) return "no property tag was given";
  if (o.whatIf && !o.deleteProperty && !o.restoreProperty && !o.keepBackups) return "-n needs -d, -r or -k";
  if (o.force && !o.deleteProperty && !o.restoreProperty) return "-f needs -d or -r";
  return {};
}

}  // namespace

CommandLine ParseArguments(int argumentCount, char* argumentVector[]) {
  CommandLine command;
  if (SwitchStands(argumentCount, argumentVector, 'v')) {
    command.kind = CommandKind::kVersion;
    return command;
  }
  if (SwitchStands(argumentCount, argumentVector, '?')) {
    command.kind = CommandKind::kHelp;
    return command;
  }
  command.mistake = ReadRun(argumentCount, argumentVector, command.options);
  if (command.mistake.empty()) {
    command.kind = CommandKind::kRun;
    return command;
  }
  command.kind = CommandKind::kUsage;
  command.options = RunOptions{};
  command.usageStatus = AnyArgumentIsOutcomeSwitch(argumentCount, argumentVector) ? 2 : 0;
  return command;
}
