// Pieces of the simulated provider's JSON store, for the end-to-end tests.
#pragma once

#include <string>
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
// The same, marked as the default profile.
nlohmann::json DefaultProfile(const char* name, const std::vector<nlohmann::json>& services,
                              const nlohmann::json& sections);
// A profile under another name and not the default: a backup as a delete run leaves it.
nlohmann::json BackupCopy(const nlohmann::json& profile, const std::string& name);
// A fault for one call, with the answer's keys ("result", "occurrence", "noObject", ...).
nlohmann::json Fault(const char* call, const nlohmann::json& answer);
// The store: these profiles in table order, and the faults.
nlohmann::json Store(const std::vector<nlohmann::json>& profiles,
                     const std::vector<nlohmann::json>& faults = {});

// Three sections' UIDs, and the property that the end-to-end tests look for (0x66000003 = 42).
inline constexpr char kUid1[] = "0102030405060708090A0B0C0D0E0F10";
inline constexpr char kUid2[] = "2122232425262728292A2B2C2D2E2F30";
inline constexpr char kUid3[] = "4142434445464748494A4B4C4D4E4F50";
inline constexpr char kFoundTag[] = "66000003";
// A section holding that property.
nlohmann::json Found();
