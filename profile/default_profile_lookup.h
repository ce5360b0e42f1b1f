// Finds the name of the default messaging profile.
#pragma once

#include <windows.h>

#include <string>

struct DefaultProfileLookup {
  // The one profile flagged as the default, byte for byte as the profile table gives it; empty
  // when no single default profile can be read.
  std::string name;
  // False when the table could not be read (a step failed or answered without its object).
  bool read = false;
  // The code of the step that failed, else that of the query.
  HRESULT result = S_OK;
  // The rows flagged as the default that the query gave.
  ULONG defaultRows = 0;
};

// Reads the profile table for the default profile. Prints and reports nothing.
DefaultProfileLookup LookUpDefaultProfile();
