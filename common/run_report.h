// What a run meets, one event at a time: the operations report each step and each outcome to
// the run's report, and the text report, the CSV table and the exit status are views of the
// same events. An event's pointers are borrowed for the call.
#pragma once

#include <windows.h>

#include "messaging/records.h"

enum class RunEventKind {
  // Steps: what the text report prints between the outcomes. No row of their own.
  kBanner,             // the run starts
  kProfileSeparator,   // between two profiles of one run
  kProfileStart,       // profile
  kPropertyHeader,     // tag: the run's property
  kListStart,          // a listing's accounts follow
  kBackupStart,        // profile: a delete run backs it up
  kDeleteAnnounced,    // the delete goes ahead, whatever the backup's outcome
  kWalkStart,          // the accounts follow
  kAccountStart,       // account: null for a service without a display name
  kDeleteStarting,     // value: the located property is deleted
  kBackupsFound,       // count: a restore's backups of the profile
  kRestoreStarting,    // backup, value: the property is put back from this backup
  kPropertiesCounted,  // count: a listing's properties of one section
  kHousekeepingStart,  // the housekeeping after a delete run
  kBackupsCounted,     // count: the housekeeping's backups of the profile
  kBackupDeleting,     // backup: about to be deleted
  kBackupsKept,        // count: backups of the profile still there after the housekeeping

  // Profile outcomes.
  kMapiFailed,          // code; step kProviderModule when no provider module was bound
  kNoProfile,           // code: the profile table's failure, where it could not be read; else
                        // count: the default lookup's default rows, profileCount: the profiles
                        // of the table where none of them was the default
  kBackedUp,            // backup
  kBackupFailed,        // step, code: kCopyProfile is reported with its line, others silently
  kProfileUnread,       // step, code
  kNoBackup,            // code: the profile table's failure, where it could not be read
  kBackupUnopened,      // backup, code
  kBackupDeleted,       // backup
  kBackupDeleteFailed,  // backup, code
  kBackupKeptDefault,   // backup
  kBackupsUntouched,    // the delete run made no backup: the housekeeping deletes none

  // Account outcomes.
  kLocated,  // value; deleteFollows when a delete of it follows
  kNotFound,
  kNotExchange,
  kUnreadable,    // code; errorValue when the code came as the property's error value
  kUnopened,      // code
  kDeleted,       // value
  kDeleteFailed,  // value, code
  kPresent,
  kRestored,       // backup, value
  kRestoreFailed,  // backup, value, code
  kInNoBackup,
  kBackupUnread,  // backup, code
  kListed,        // value
  kNoProperties,
  kListFailed,  // code
};

// The step that failed, for the failures that happen before an account is reached.
enum class FailedStep {
  kNone,
  kProfileAdministration,  // MAPIAdminProfiles
  kProfileTable,           // IProfAdmin::GetProfileTable or its query
  kProfileServices,        // IProfAdmin::AdminServices
  kServiceTable,           // IMsgServiceAdmin::GetMsgServiceTable or its query
  kCopyProfile,            // IProfAdmin::CopyProfile
  kOutOfMemory,
  kProviderModule,  // no messaging provider module could be bound
};

struct RunEvent {
  RunEventKind kind;
  const char* profile = nullptr;
  const char* account = nullptr;
  const char* backup = nullptr;
  ULONG tag = 0;
  const SPropValue* value = nullptr;
  HRESULT code = S_OK;
  unsigned long count = 0;
  unsigned long profileCount = 0;
  FailedStep step = FailedStep::kNone;
  bool deleteFollows = false;
  bool errorValue = false;
};

class RunReport {
 public:
  virtual void Report(const RunEvent& event) = 0;

 protected:
  ~RunReport() = default;
};
