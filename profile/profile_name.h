// How profile names compare: regardless of the case of ASCII letters, as the platform compares
// them, so that "work" names the profile "Work" and its backups.
#pragma once

#include <string_view>

// True when the two names are the same profile's.
bool SameProfileName(std::string_view a, std::string_view b);

// True when the name starts with the prefix, compared as profile names are.
bool StartsWithProfileName(std::string_view name, std::string_view prefix);

// Where the part occurs in the name, compared as profile names are; npos where it does not.
std::string_view::size_type FindInProfileName(std::string_view name, std::string_view part);
