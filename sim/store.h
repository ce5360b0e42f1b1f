// The provider's data: profiles, their message services and profile sections, and the faults to
// inject, read from a JSON file and written back when changed. See sim/README.md for the format.
#pragma once

#include <windows.h>

#include <list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct StoredProperty {
  ULONG tag = 0;
  std::optional<nlohmann::json> value;  // kept as written; absent for types without a value
};

struct Section {
  bool refuseForceAccess = false;
  std::vector<StoredProperty> properties;
};

struct Service {
  std::optional<std::string> serviceName;  // bytes
  std::optional<std::string> displayName;  // bytes
  std::optional<std::string> sectionUid;   // bytes, any length
};

struct Profile {
  std::optional<std::string> name;  // bytes in the ANSI code page; absent: no name column
  bool isDefault = false;
  bool refuseForceAccess = false;
  bool sectionOpener = true;
  // In use by a session of the mail client: a delete only marks it, and it stays listed while
  // the provider runs; a marked one is left out of the written store.
  bool inUse = false;
  bool deletePending = false;
  std::vector<Service> services;
  std::map<std::string, Section> sections;  // keyed by the 16 bytes of the section UID
};

// One injected fault: the call it applies to, the occurrence (0 for every call) and the answer.
struct Fault {
  std::string call;
  unsigned occurrence = 0;
  std::optional<HRESULT> result;
  bool noObject = false;
  bool withObject = false;
  bool noArray = false;
  std::optional<HRESULT> errorValue;
  std::optional<ULONG> otherTag;
};

struct Store {
  std::list<Profile> profiles;  // a list, so that copying a profile moves no other
  std::vector<Fault> faults;
  nlohmann::json faultsText = nlohmann::json::array();  // the faults as written, for write-back
};

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names of the calls that faults can be injected into.
const std::vector<std::string>& FaultableCalls();

// Throw StoreError naming the place of what is wrong.
Store StoreFromJson(const nlohmann::json& document);
// The text of the store's file (what WriteStoreFile writes): two-space indents, one member a
// line, the keys in a fixed order.
std::string StoreFileText(const Store& store);

// Profile names compare without regard to the case of ASCII letters, as the platform's do.
bool SameProfileName(const std::string& a, const std::string& b);
// A profile without a name is never found.
Profile* FindProfile(Store& store, const std::string& name);
// Removes the profile that FindProfile finds; false when there is none.
bool RemoveProfile(Store& store, const std::string& name);

// Reads the file; a file that does not exist gives an empty store. False with a message when
// the file cannot be read or is no valid store.
bool ReadStoreFile(const std::wstring& path, Store* store, std::string* error);
// Writes the store to a temporary file beside path and moves it over path in one step.
bool WriteStoreFile(const std::wstring& path, const Store& store, std::string* error);
