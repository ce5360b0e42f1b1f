#include "app/profile_run.h"

#include <optional>
#include <string>
#include <vector>

#include "app/mail_client_process.h"
#include "common/unique_resource.h"
#include "loader/provider_binding.h"
#include "messaging/functions.h"
#include "profile/account_property_listing.h"
#include "profile/backup_housekeeping.h"
#include "profile/default_profile_lookup.h"
#include "profile/exchange_account_scan.h"
#include "profile/profile_backup.h"
#include "profile/profile_table.h"
#include "profile/property_delete.h"
#include "profile/property_restore.h"

namespace {

// The messaging subsystem started for the run (MAPIInitialize's result), stopped when the run
// ends, on every path; a start that failed is not stopped.
struct MessagingSessionTraits {
  using Value = HRESULT;
  static Value Empty() { return E_FAIL; }
  static bool Holds(Value result) { return result >= 0; }
  static void Close(Value) { MAPIUninitialize(); }
};
using MessagingSession = UniqueResource<MessagingSessionTraits>;

// The one dispatch of the run's operation, on one profile.
void RunOnProfile(RunReport& report, const std::string& profileName, const OperationRequest& request,
                  RunProfileTable& table) {
  report.Report(events::ProfileStart{.profile = profileName});
  switch (OperationOf(request)) {
    case Operation::kLocate:
      LocateProperty(report, profileName, std::get<LocateRequest>(request));
      return;
    case Operation::kDelete:
      DeleteProperty(report, profileName, std::get<DeleteRequest>(request), table);
      return;
    case Operation::kRestore:
      RestoreProperty(report, profileName, std::get<RestoreRequest>(request), table.Get());
      return;
    case Operation::kList:
      ListProperties(report, profileName, std::get<ListRequest>(request));
      return;
    case Operation::kHousekeeping:
      KeepNewestBackups(report, profileName, std::get<HousekeepingRequest>(request), table, {});
      return;
  }
}

// True where the operation may keep the profiles' default flags: the housekeeping needs them, and
// then the run's one read of the table asks for them too.
bool KeepsBackups(const OperationRequest& request) {
  switch (OperationOf(request)) {
    case Operation::kHousekeeping:
      return true;
    case Operation::kDelete:
      return std::get<DeleteRequest>(request).keepCount.has_value();
    case Operation::kLocate:
    case Operation::kRestore:
    case Operation::kList:
      return false;
  }
  return false;
}

// Where the operation changes profiles for real while the mail client may write them back: the
// -f that lets it go ahead all the same; none where it changes nothing.
std::optional<bool> ForceBesideTheClient(const OperationRequest& request) {
  if (EffectOf(request) == Effect::kWhatIf) return std::nullopt;
  switch (OperationOf(request)) {
    case Operation::kDelete:
      return std::get<DeleteRequest>(request).force;
    case Operation::kRestore:
      return std::get<RestoreRequest>(request).force;
    case Operation::kLocate:
    case Operation::kList:
    case Operation::kHousekeeping:
      return std::nullopt;
  }
  return std::nullopt;
}

// True where the operation works on the profile table's spelling of a profile named with -p: the
// name of its backups and of its rows follows the table, whatever the case given.
bool SpellsAsTheTable(const OperationRequest& request) {
  switch (OperationOf(request)) {
    case Operation::kDelete:
    case Operation::kRestore:
    case Operation::kHousekeeping:
      return true;
    case Operation::kLocate:
    case Operation::kList:
      return false;
  }
  return false;
}

// The profile named with -p: read in the run's table, which spells it; where the table holds no
// profile of that name, said so and nothing. A table that cannot be read leaves the name as given.
std::optional<std::string> NamedInTable(RunReport& report, const std::string& name,
                                        const OperationRequest& request, RunProfileTable& table) {
  if (!SpellsAsTheTable(request)) return name;
  const ProfileTable& read = table.Get();
  if (read.failure) return name;
  std::optional<std::string> spelled = TableSpelling(read, name);
  if (!spelled) report.Report(events::NoProfileNamed{.profile = name});
  return spelled;
}

// "No profile found", with the profile table's failure where it could not be read.
void ReportNoProfile(RunReport& report, const std::optional<ProfileTableFailure>& failure,
                     unsigned long defaultRows) {
  if (failure) {
    report.Report(events::NoProfileTableUnread{.code = failure->code});
  } else {
    report.Report(events::NoProfile{.defaultRows = defaultRows, .recountFailure = std::nullopt});
  }
}

// The names of the profile table that a run over every profile covers: all of them, in table
// order, except this tool's own backups, which a delete over every profile must leave as they are.
std::vector<std::string> ProfilesToExamine(const ProfileTable& table) {
  std::vector<std::string> names = NamedProfiles(table);
  std::erase_if(names, IsProfileBackup);
  return names;
}

void RunOnEveryProfile(RunReport& report, const OperationRequest& request, RunProfileTable& table) {
  const ProfileTable& read = table.Get();
  // The names are copied before the first profile: the housekeeping changes the run's table.
  const std::vector<std::string> profiles = ProfilesToExamine(read);
  if (profiles.empty()) {
    ReportNoProfile(report, read.failure, 0);
    return;
  }
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (i != 0) report.Report(events::ProfileSeparator{});
    RunOnProfile(report, profiles[i], request, table);
  }
}

void RunOnDefaultProfile(RunReport& report, const OperationRequest& request, RunProfileTable& table) {
  const DefaultProfileLookup lookup = LookUpDefaultProfile();
  if (lookup.name) {
    RunOnProfile(report, *lookup.name, request, table);
    return;
  }
  if (lookup.failure || lookup.defaultRows != 0) {
    ReportNoProfile(report, lookup.failure, lookup.defaultRows);
    return;
  }
  // None was flagged: the run's read of the table tells an empty table from one without a default.
  const ProfileTable& read = table.Get();
  const auto profiles = static_cast<unsigned long>(NamedProfiles(read).size());
  if (profiles != 0) {
    report.Report(events::NoDefaultProfile{.profiles = profiles});
    return;
  }
  std::optional<HRESULT> recountFailure;
  if (read.failure) recountFailure = read.failure->code;
  report.Report(events::NoProfile{.defaultRows = 0, .recountFailure = recountFailure});
}

// True when the run may go on: a delete or a restore is not made while the mail client runs,
// which may write the profile back when it closes, unless forced.
bool MayChangeProfiles(RunReport& report, const OperationRequest& request) {
  const std::optional<bool> force = ForceBesideTheClient(request);
  if (!force) return true;
  const std::optional<DWORD> client = FindMailClientProcess();
  if (!client) return true;
  if (!*force) {
    report.Report(events::ClientRunning{.processId = *client});
    return false;
  }
  report.Report(events::ClientRunningForced{.processId = *client});
  return true;
}

// True when a mail client with the messaging interface is installed; else reports that none is.
bool HasMailClient(RunReport& report) {
  const MailClient client = FindMailClient();
  switch (client.finding) {
    case MailClientFinding::kFound:
      return true;
    case MailClientFinding::kNoneRegistered:
      report.Report(events::NoMailClient{.moduleWithoutInitialize = std::nullopt});
      return false;
    case MailClientFinding::kWithoutInitialize:
      report.Report(events::NoMailClient{.moduleWithoutInitialize = client.path});
      return false;
  }
  return true;
}

}  // namespace

void RunTool(RunReport& report, const RunOptions& options, bool providerOfOtherBitness) {
  report.Report(events::Banner{});
  if (EffectOf(options.request) == Effect::kWhatIf) report.Report(events::WhatIfStart{});
  if (!MayChangeProfiles(report, options.request)) return;
  // A provider of the other bitness cannot be bound, and the platform's own runtime answers.
  if (!providerOfOtherBitness && !HasMailClient(report)) return;
  const MessagingSession session(MAPIInitialize(nullptr));
  if (!session) {
    report.Report(events::MapiFailed{.code = session.get(),
                                     .noProvider = PeekProviderModule() == nullptr,
                                     .otherBitness = providerOfOtherBitness});
    return;
  }
  RunProfileTable table(KeepsBackups(options.request));
  if (std::holds_alternative<EveryProfile>(options.profiles)) {
    RunOnEveryProfile(report, options.request, table);
  } else if (const NamedProfile* named = std::get_if<NamedProfile>(&options.profiles)) {
    const std::optional<std::string> spelled = NamedInTable(report, named->name, options.request, table);
    if (spelled) RunOnProfile(report, *spelled, options.request, table);
  } else {
    RunOnDefaultProfile(report, options.request, table);
  }
}
