// Pieces of the simulated provider's JSON store, for the end-to-end tests.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

// A message service; a null field is left out (the provider then answers PT_ERROR for it).
nlohmann::json Service(const char* serviceName, const char* displayName, const char* uid);
// An "MSEMS" service.
nlohmann::json Exchange(const char* displayName, const char* uid);
nlohmann::json Property(const char* tag, const nlohmann::json& value);
// A section holding these properties in this order. Lists are taken as vectors: a braced list
// of one json element would be that element itself.
nlohmann::json SectionWith(const std::vector<nlohmann::json>& properties);
// A profile with these services and sections.
nlohmann::json Profile(const char* name, const std::vector<nlohmann::json>& services,
                       const nlohmann::json& sections);
// A fault for one call, with the answer's keys ("result", "occurrence", "noObject", ...).
nlohmann::json Fault(const char* call, const nlohmann::json& answer);
