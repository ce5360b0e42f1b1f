// Puts a property back, in each Exchange account of a profile where it is missing, from the
// newest backup of the profile that holds it. Nothing present is overwritten, nothing deleted.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "messaging/unique_interface.h"
#include "profile/profile_table.h"
#include "report/run_event.h"

// One backup profile whose services are open for the restore.
struct OpenBackup {
  std::string name;
  UniqueInterface<IMsgServiceAdmin> serviceAdmin;
};

// From after the "Property: " line: finds the profile's backups among the names of the run's read
// of the profile table (and reports none found, and does nothing else, when there is none),
// reports their number, opens each backup's services newest first (reporting one that cannot
// be opened), then walks the profile's accounts as the scan does and restores the property in
// each. Everything obtained is given back before it returns.
// whatIf: nothing is written, the live sections are opened read-only, and what would be restored
// is reported as such.
void RestorePropertyFromBackups(RunReport& report, const std::string& profileName, ULONG propertyTag,
                                const ProfileTable& profileTable, bool whatIf);

// One account: opens its live section as the scan does, and where the property is missing
// there, copies it from the first backup (in the order given) whose section of the same UID
// holds it. Returns the open's failure, else the code of SetProps when a restore was tried,
// else that of GetProps on the live section.
HRESULT RestoreAccountSection(RunReport& report, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                              ULONG propertyTag, const std::vector<OpenBackup>& backups, bool whatIf = false);
