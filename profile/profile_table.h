// The one reader of the profile table, and the run's one read of it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/run_event.h"

struct ProfileRow {
  // Byte for byte as the table gives it; absent where the row has no readable name.
  std::optional<std::string> name;
  // PR_DEFAULT_PROFILE where the row has it as its second column; absent where it was not asked
  // for or came back as an error value.
  std::optional<bool> isDefault;
};

// Where a read of the table stopped.
enum class ProfileTableStep {
  kAdministration,  // MAPIAdminProfiles failed or gave no object
  kTable,           // IProfAdmin::GetProfileTable failed or gave no table
  kQuery,           // the query failed or gave no rows
};

struct ProfileTableFailure {
  HRESULT code;  // the step's code (a success code where the step gave no object)
  ProfileTableStep step;
};

// The table's rows in table order, or why it could not be read (then no rows).
struct ProfileTable {
  std::vector<ProfileRow> rows;
  std::optional<ProfileTableFailure> failure;
};

struct ProfileTableQuery {
  bool withDefaultFlag = false;  // PR_DEFAULT_PROFILE as a second column
  bool defaultsOnly = false;     // only the rows flagged as the default (both columns then)
};

// Reads the table once: every object and row set is given back before it returns. Prints and
// reports nothing: the caller decides what an unread table means.
ProfileTable ReadProfileTable(ProfileTableQuery query);

// The names of the rows that have one, in table order.
std::vector<std::string> NamedProfiles(const ProfileTable& table);

// The table's spelling of the profile of that name, compared as profile names are (a row of the
// very same bytes first); absent where no row has that name.
std::optional<std::string> TableSpelling(const ProfileTable& table, std::string_view name);

// "No backup of this profile found": with the table's failure where it could not be read.
void ReportNoBackup(RunReport& report, const std::string& profileName, const ProfileTable& table);

// The run's one read of the profile table, made when a step first needs it and handed to every
// later step, so that a run over many profiles does not read it again for each.
class RunProfileTable {
 public:
  explicit RunProfileTable(bool withDefaultFlag) : withDefaultFlag_(withDefaultFlag) {}
  const ProfileTable& Get();
  // A profile the run has made since (a backup), for the steps that come after it.
  void NoteAdded(const std::string& name);
  // A profile the run counts as made (a what-if's backup): the table is read first if it was not
  // yet, so that the name stays among its rows.
  void Include(const std::string& name);
  // A profile the run has deleted since.
  void NoteRemoved(const std::string& name);

 private:
  bool withDefaultFlag_;
  std::optional<ProfileTable> read_;
};
