// What the tool prints, written out once for every test that checks it: the banner that opens each
// run's text, the usage text and a refusal's synopsis. "\n" line ends, as written; TextModeBytes
// gives the bytes that arrive.
#pragma once

#include <string>

inline const std::string kBanner = "Korvane Tool\n";

inline const std::string kUsage =
    "Korvane - Korvane Examination Tool\n"
    "   Locates and optionally deletes a property from the Exchange Global Profile section of a profile.\n"
    "   In the case of multiple Exchange accounts, will locate the property for each account.\n"
    "\n"
    "Usage:  korvane [-p profile | -a] [-d [-b] | -r] [-n] [-f] [-e] [-c] [-q] <property tag>\n"
    "        korvane [-p profile | -a] -l [-e] [-c] [-q]\n"
    "        korvane [-p profile | -a] [-d [-b]] -k count [-n] [-f] [-e] [-c] [-q] [<property tag>]\n"
    "        korvane -v | -?\n"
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

// What a refused argument list prints: the usage text's four "Usage:" lines and a pointer to -?.
inline const std::string kSynopsis =
    "Usage:  korvane [-p profile | -a] [-d [-b] | -r] [-n] [-f] [-e] [-c] [-q] <property tag>\n"
    "        korvane [-p profile | -a] -l [-e] [-c] [-q]\n"
    "        korvane [-p profile | -a] [-d [-b]] -k count [-n] [-f] [-e] [-c] [-q] [<property tag>]\n"
    "        korvane -v | -?\n"
    "Run korvane -? for every option.\n";
