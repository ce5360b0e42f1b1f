#include "profile/default_profile_lookup.h"

DefaultProfileLookup LookUpDefaultProfile() {
  ProfileTable table = ReadProfileTable({.defaultsOnly = true});
  DefaultProfileLookup lookup{.name = std::nullopt,
                              .failure = table.failure,
                              .defaultRows = static_cast<unsigned long>(table.rows.size())};
  // The name only of a single row that really has both columns, never of an error value; an
  // empty name names no profile.
  if (table.rows.size() == 1 && table.rows[0].isDefault && table.rows[0].name &&
      !table.rows[0].name->empty()) {
    lookup.name = std::move(table.rows[0].name);
  }
  return lookup;
}
