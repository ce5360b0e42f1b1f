#include "app/print_usage.h"

#include "common/stream_printer.h"

namespace {

constexpr std::string_view kHeading =
    "Korvane - Korvane Examination Tool\n"
    "   Locates and optionally deletes a property from the Exchange Global Profile section of a profile.\n"
    "   In the case of multiple Exchange accounts, will locate the property for each account.\n"
    "\n";

constexpr std::string_view kSynopsis =
    "Usage:  korvane [-p profile | -a] [-d [-b] | -r] [-n] [-f] [-e] [-c] [-q] <property tag>\n"
    "        korvane [-p profile | -a] -l [-e] [-c] [-q]\n"
    "        korvane [-p profile | -a] [-d [-b]] -k count [-n] [-f] [-e] [-c] [-q] [<property tag>]\n"
    "        korvane -v | -?\n";

constexpr std::string_view kOptions =
    "\n"
    "Options:\n"
    "        -p profile Name of the profile to examine.\n"
    "                      Default profile will be used if -p is not used.\n"
    "\n"
    "        -d         Delete the property (otherwise just locate it)\n"
    "\n"
    "        -?         Displays this usage information.\n"
    "\n"
    "        -a         Examine every profile (this tool's own backups excepted) instead of one.\n"
    "\n"
    "        -l         List every property of each account's section instead; takes no tag and no -d.\n"
    "\n"
    "        -r         Put the property back, where it is missing, from the newest backup that holds it; "
    "not with -d or -l.\n"
    "\n"
    "        -e         Exit status tells the outcome: 0 nothing found or all done, 1 found or would change, "
    "2 a failure, 3 nothing to examine.\n"
    "\n"
    "        -c         Print the outcome as CSV: one row per account (per property with -l), for fleet "
    "inventories.\n"
    "\n"
    "        -k count   Keep the newest count backups of each profile examined, and every backup a restore "
    "of the given property needs; delete the older ones.\n"
    "\n"
    "        -v         Show the version and the build's bitness (it must match the mail client's).\n"
    "\n"
    "        -n         Show what -d, -r or -k would change, and change nothing.\n"
    "\n"
    "        -f         Change the profile while the mail client runs.\n"
    "\n"
    "        -b         Delete even when the profile cannot be backed up.\n"
    "\n"
    "        -q         Print one line per profile: each outcome with its count.\n";

}  // namespace

void PrintUsage(StreamPrinter& out) {
  out.Print(kHeading);
  out.Print(kSynopsis);
  out.Print(kOptions);
}

void PrintSynopsis(StreamPrinter& out) {
  out.Print(kSynopsis);
  out.Print("Run korvane -? for every option.\n");
}
