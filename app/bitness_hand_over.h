// A run handed over to the other build: where the provider module that a bind would take has
// the other bitness and the other build's exe stands in this exe's own folder (korvane64.exe
// beside korvane.exe, or the reverse), that exe runs with the same arguments and standard
// handles, and its exit status is this run's. A handed-over run never hands over again.
#pragma once

#include <optional>
#include <string>

struct HandOver {
  // The other build's exit status, where it ran; none: this build goes on with the run.
  std::optional<int> exitStatus;
  // Where the run would have gone to the other build but could not: what the failed start's line
  // on standard error adds, e.g. "the 64-bit build korvane64.exe was not found beside this one",
  // or "... beside this one is not the 64-bit build of this tool" for a file of that name that is
  // no image of the other bitness; else empty.
  std::string otherBuildNote;
  // The provider module that a bind would take is of the other bitness: this build cannot load it.
  bool providerOfOtherBitness = false;
};

// Decides and, where it applies, runs the hand-over. Called only for arguments that describe a
// run; prints nothing.
HandOver HandOverToOtherBuild(int argumentCount, char* argumentVector[]);
