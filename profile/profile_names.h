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
};

// Reads the table. The names are copied, and every object and row set is given back, before it
// returns. Prints and reports nothing: the caller decides what an unread table means.
ProfileTableRead ReadProfileNames();

// The run's one read of the profile table, made when a step first needs it and handed to every
// later step, so that a run over many profiles does not read it again for each.
class RunProfileTable {
 public:
  const ProfileTableRead& Get();
  // A profile the run has made since (a backup), for the steps that come after it.
  void NoteAdded(const std::string& name);

 private:
  std::optional<ProfileTableRead> read_;
};
