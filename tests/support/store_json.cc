/*
 * Builds the JSON for the provider's store from small pieces: properties go into sections,
 * sections and services into profiles, and profiles and faults into the store. Each function
 * returns a new value, so a piece can be reused or changed without affecting another.
 */
#include "tests/support/store_json.h"

using nlohmann::json;

// A null argument leaves its key out altogether, which is different from an empty string.
json Service(const char* serviceName, const char* displayName, const char* uid) {
  json service = json::object();
  if (serviceName) service["serviceName"] = serviceName;
  if (displayName) service["displayName"] = displayName;
  if (uid) service["sectionUid"] = uid;
  return service;
}

json Exchange(const char* displayName, const char* uid) { return Service("MSEMS", displayName, uid); }

json Property(const char* tag, const json& value) { return {{"tag", tag}, {"value", value}}; }

json SectionWith(const std::vector<json>& properties) { return {{"properties", json(properties)}}; }

json Profile(const char* name, const std::vector<json>& services, const json& sections) {
  return {{"name", name}, {"services", json(services)}, {"sections", sections}};
}

json DefaultProfile(const char* name, const std::vector<json>& services, const json& sections) {
  json profile = Profile(name, services, sections);
  profile["default"] = true;
  return profile;
}

json BackupCopy(const json& profile, const std::string& name) {
  json backup = profile;
  backup["name"] = name;
  // The copy must not claim to be the default as well; erasing a missing key does nothing.
  backup.erase("default");
  return backup;
}

json Fault(const char* call, const json& answer) {
  json fault = {{"call", call}};
  // The answer's keys are laid beside "call" at the same level, not nested.
  for (const auto& [key, value] : answer.items()) fault[key] = value;
  return fault;
}

json Store(const std::vector<json>& profiles, const std::vector<json>& faults) {
  return {{"profiles", json(profiles)}, {"faults", json(faults)}};
}

json Found() { return SectionWith({Property("0x66000003", 42)}); }
