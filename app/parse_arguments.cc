#include "app/parse_arguments.h"

#include <cctype>
#include <optional>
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

// The arguments as given, before their combination is read.
struct Switches {
  std::optional<std::string> profileName;
  ULONG tag = 0;
  std::string tagText;  // the positional argument, unchanged; empty when none was given
  bool del = false, all = false, list = false, restore = false, outcome = false, csv = false, quiet = false;
  bool whatIf = false, force = false, withoutBackup = false;
  std::optional<unsigned long> keepCount;
};

// What is wrong with the arguments one by one, empty when each is one of the tool's; fills the
// switches as it goes.
std::string ReadSwitches(int argumentCount, char* argumentVector[], Switches& o) {
  for (int i = 1; i < argumentCount; ++i) {
    const std::string_view argument = argumentVector[i];
    if (argument.empty()) continue;
    if (!StartsLikeASwitch(argument)) {
      if (!o.tagText.empty()) {
        return "two property tags were given, " + Quoted(o.tagText) + " and " + Quoted(argument);
      }
      if (!ReadTag(argument, &o.tag)) {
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
      case 'k': {
        if (i + 1 >= argumentCount) return "-k needs a count after it";
        unsigned long count = 0;
        if (!ReadKeepCount(argumentVector[++i], &count)) {
          return Quoted(argumentVector[i]) + " is not a count for -k: a whole number from 0 to 9999";
        }
        o.keepCount = count;
        break;
      }
      case 'd':
        o.del = true;
        break;
      case 'a':
        o.all = true;
        break;
      case 'l':
        o.list = true;
        break;
      case 'r':
        o.restore = true;
        break;
      case 'e':
        o.outcome = true;
        break;
      case 'c':
        o.csv = true;
        break;
      case 'q':
        o.quiet = true;
        break;
      case 'n':
        o.whatIf = true;
        break;
      case 'f':
        o.force = true;
        break;
      case 'b':
        o.withoutBackup = true;
        break;
      default:  // no switch word, or a letter of no switch
        return Quoted(argument) + " is not a switch of this tool";
    }
  }
  return {};
}

// What is wrong with the switches' combination, empty when they describe a run.
std::string CombinationMistake(const Switches& o) {
  // Every profile, or the one named: not both.
  if (o.all && o.profileName) return "-a and -p cannot be given together: every profile, or the one named";
  // A restore only adds back; a listing changes nothing and reads every property.
  if (o.restore && o.del) return "-r cannot be given with -d";
  if (o.list) {
    if (o.del) return "-l cannot be given with -d";
    if (o.restore) return "-l cannot be given with -r";
    if (o.keepCount) return "-l cannot be given with -k";
    if (!o.tagText.empty()) return "-l takes no property tag";
  }
  if (o.keepCount) {
    // The housekeeping comes alone or after a delete run, whose new backup is one of those kept;
    // a tag names the property whose way back it keeps.
    if (o.restore) return "-k cannot be given with -r";
    if (o.del && *o.keepCount == 0)
      return "-d -k needs a count of 1 or more: the new backup is one of those kept";
  }
  const bool housekeepingAlone = o.keepCount && !o.del;
  if (!o.list && !housekeepingAlone && o.tagText.empty()) return "no property tag was given";
  if (o.whatIf && !o.del && !o.restore && !o.keepCount) return "-n needs -d, -r or -k";
  if (o.force && !o.del && !o.restore) return "-f needs -d or -r";
  if (o.withoutBackup && !o.del) return "-b needs -d";
  // One form of standard output.
  if (o.quiet && o.csv) return "-q cannot be given with -c";
  return {};
}

// The operation of switches that describe a run.
OperationRequest RequestOf(const Switches& o) {
  const Effect effect = o.whatIf ? Effect::kWhatIf : Effect::kChange;
  if (o.list) return ListRequest{};
  if (o.restore) return RestoreRequest{.tag = o.tag, .effect = effect, .force = o.force};
  if (o.del) {
    return DeleteRequest{.tag = o.tag,
                         .effect = effect,
                         .force = o.force,
                         .withoutBackup = o.withoutBackup,
                         .keepCount = o.keepCount};
  }
  if (o.keepCount) {
    std::optional<ULONG> tag;
    if (!o.tagText.empty()) tag = o.tag;
    return HousekeepingRequest{.keepCount = *o.keepCount, .effect = effect, .tag = tag};
  }
  return LocateRequest{.tag = o.tag};
}

OutputForm OutputOf(const Switches& o) {
  if (o.csv) return OutputForm::kCsv;
  if (o.quiet) return OutputForm::kQuiet;
  return OutputForm::kText;
}

ProfileChoice ProfilesOf(const Switches& o) {
  if (o.all) return EveryProfile{};
  if (o.profileName) return NamedProfile{*o.profileName};
  return DefaultProfile{};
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
  Switches switches;
  command.mistake = ReadSwitches(argumentCount, argumentVector, switches);
  if (command.mistake.empty()) command.mistake = CombinationMistake(switches);
  if (command.mistake.empty()) {
    command.kind = CommandKind::kRun;
    command.options = RunOptions{.profiles = ProfilesOf(switches),
                                 .request = RequestOf(switches),
                                 .outcomeStatus = switches.outcome,
                                 .output = OutputOf(switches)};
    return command;
  }
  command.kind = CommandKind::kUsage;
  command.tableAsked = SwitchStands(argumentCount, argumentVector, 'c');
  return command;
}
