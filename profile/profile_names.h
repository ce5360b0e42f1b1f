// Reads the names of every profile in the profile table, once per run.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct ProfileTableRead {
  // False when a step failed or answered without its object: names is then empty.
  bool read = false;
  // The code of the step that failed, else that of the query.
  HRESULT result = S_OK;
  // Every profile's name, in table order, byte for byte as the table gives them; a row without
  // a readable name is left out.
  std::vector<std::string> names;
  // The names whose PR_DEFAULT_PROFILE is true; read only when asked for, else empty.
  std::vector<std::string> defaultNames;
};

// Reads the table: the name column, and PR_DEFAULT_PROFILE as a second column when
// withDefaultFlag is true. The names are copied, and every object and row set is given back,
// before it returns. Prints and reports nothing: the caller decides what an unread table means.
ProfileTableRead ReadProfileNames(bool withDefaultFlag = false);

// The run's one read of the profile table, made when a step first needs it and handed to every
// later step, so that a run over many profiles does not read it again for each.
class RunProfileTable {
 public:
  // withDefaultFlag: the read asks for PR_DEFAULT_PROFILE too.
  explicit RunProfileTable(bool withDefaultFlag = false) : withDefaultFlag_(withDefaultFlag) {}
  const ProfileTableRead& Get();
  // A profile the run has made since (a backup), for the steps that come after it.
  void NoteAdded(const std::string& name);
  // A profile the run has deleted since.
  void NoteRemoved(const std::string& name);

 private:
  bool withDefaultFlag_;
  std::optional<ProfileTableRead> read_;
};
