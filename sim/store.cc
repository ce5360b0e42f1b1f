/*
 * Turns the JSON store file into Store structures and back. Reading goes from ReadStoreFile
 * through StoreFromJson to the parsers of the parts, which stop at the first problem by throwing
 * StoreError with the path of the offending value; ReadStoreFile turns that into an error text.
 * Writing goes from StoreFileText through WriteProfile to StoreText, and WriteStoreFile puts the
 * result in place by way of a temporary file. Profile names are compared without regard to ASCII
 * case, both for duplicates on reading and for lookups.
 */
#include "sim/store.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/unique_handle.h"
#include "messaging/constants.h"
#include "sim/property_value.h"
#include "sim/text_codec.h"
#include "common/hex_text.h"

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw StoreError(where + ": " + what);
}

// Rejects unknown keys, so that a misspelled optional key is reported and not silently taken as
// its default. It also proves that the value is an object, which the contains and [] calls after
// it rely on.
void CheckKeys(const json& object, const std::string& where, std::initializer_list<const char*> allowed) {
  if (!object.is_object()) Fail(where, "expected an object");
  for (const auto& [key, value] : object.items()) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
      Fail(where, "unknown key \"" + key + "\"");
    }
  }
}

bool Flag(const json& object, const char* key, bool fallback, const std::string& where) {
  if (!object.contains(key)) return fallback;
  if (!object[key].is_boolean()) Fail(where + "." + key, "expected true or false");
  return object[key].get<bool>();
}

std::string ByteText(const json& value, const std::string& where) {
  std::string bytes;
  if (!value.is_string() || !BytesFromText(value.get<std::string>(), &bytes)) {
    Fail(where, "expected text of code points up to U+00FF");
  }
  return bytes;
}

std::optional<std::string> OptionalByteText(const json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) return std::nullopt;
  return ByteText(object[key], where + "." + key);
}

ULONG HexNumber(const json& value, const std::string& where) {
  ULONG number = 0;
  if (!value.is_string() || !NumberFromHex(value.get<std::string>(), &number)) {
    Fail(where, "expected a hexadecimal number such as \"0x8004010F\"");
  }
  return number;
}

Section SectionFromJson(const json& j, const std::string& where) {
  CheckKeys(j, where, {"refuseForceAccess", "properties"});
  Section section;
  section.refuseForceAccess = Flag(j, "refuseForceAccess", false, where);
  if (!j.contains("properties")) return section;
  if (!j["properties"].is_array()) Fail(where + ".properties", "expected an array");
  size_t index = 0;
  for (const auto& p : j["properties"]) {
    std::string at = where + ".properties[" + std::to_string(index++) + "]";
    CheckKeys(p, at, {"tag", "value"});
    if (!p.contains("tag")) Fail(at, "a tag is needed");
    StoredProperty property;
    property.tag = HexNumber(p["tag"], at + ".tag");
    // A missing value stays nullopt and reaches CheckPropertyValue as a null pointer, whereas a
    // JSON null counts as a value that is present.
    if (p.contains("value")) property.value = p["value"];
    std::string problem = CheckPropertyValue(property.tag, property.value ? &*property.value : nullptr);
    if (!problem.empty()) Fail(at + " (" + Hex32(property.tag) + ")", problem);
    section.properties.push_back(std::move(property));
  }
  return section;
}

Profile ProfileFromJson(const json& j, const std::string& where) {
  CheckKeys(j, where,
            {"name", "default", "refuseForceAccess", "sectionOpener", "inUse", "services", "sections"});
  Profile profile;
  profile.name = OptionalByteText(j, "name", where);
  profile.isDefault = Flag(j, "default", false, where);
  profile.refuseForceAccess = Flag(j, "refuseForceAccess", false, where);
  profile.sectionOpener = Flag(j, "sectionOpener", true, where);
  profile.inUse = Flag(j, "inUse", false, where);
  if (j.contains("services")) {
    if (!j["services"].is_array()) Fail(where + ".services", "expected an array");
    size_t index = 0;
    for (const auto& s : j["services"]) {
      std::string at = where + ".services[" + std::to_string(index++) + "]";
      CheckKeys(s, at, {"serviceName", "displayName", "sectionUid"});
      Service service;
      service.serviceName = OptionalByteText(s, "serviceName", at);
      service.displayName = OptionalByteText(s, "displayName", at);
      if (s.contains("sectionUid")) {
        std::string bytes;
        // No length is demanded, unlike the section keys below; BuildRowSet pads a short one with
        // zero bytes up to 16.
        if (!s["sectionUid"].is_string() || !BytesFromHex(s["sectionUid"].get<std::string>(), &bytes)) {
          Fail(at + ".sectionUid", "expected hexadecimal digits");
        }
        service.sectionUid = bytes;
      }
      profile.services.push_back(std::move(service));
    }
  }
  if (j.contains("sections")) {
    if (!j["sections"].is_object()) Fail(where + ".sections", "expected an object keyed by UID");
    for (const auto& [key, value] : j["sections"].items()) {
      std::string at = where + ".sections." + key;
      std::string uid;
      if (!BytesFromHex(key, &uid) || uid.size() != sizeof(MAPIUID)) {
        Fail(at, "a section UID is 32 hexadecimal digits");
      }
      // The parsed object holds each key text once, so a repeat here means two spellings of the
      // same 16 bytes.
      if (profile.sections.count(uid)) Fail(at, "the UID is given twice");
      profile.sections.emplace(uid, SectionFromJson(value, at));
    }
  }
  return profile;
}

// A fault names one of FaultableCalls and what that call is to answer. noObject, withObject,
// noArray, errorValue and otherTag exclude one another, while result may accompany any of them.
Fault FaultFromJson(const json& j, const std::string& where) {
  CheckKeys(j, where,
            {"call", "occurrence", "result", "noObject", "withObject", "noArray", "errorValue", "otherTag"});
  Fault fault;
  if (!j.contains("call") || !j["call"].is_string()) Fail(where, "a call name is needed");
  fault.call = j["call"].get<std::string>();
  const auto& calls = FaultableCalls();
  if (std::find(calls.begin(), calls.end(), fault.call) == calls.end()) {
    Fail(where + ".call", "no such call \"" + fault.call + "\"");
  }
  if (j.contains("occurrence")) {
    // Negative numbers and fractions fail the first test, 0 the second and 4294967296 the third,
    // so the narrowing to unsigned below loses nothing. Testing the kind first also keeps get from
    // being called on a string.
    if (!j["occurrence"].is_number_unsigned() || j["occurrence"].get<uint64_t>() == 0 ||
        j["occurrence"].get<uint64_t>() > UINT32_MAX) {
      Fail(where + ".occurrence", "expected a count from 1");
    }
    fault.occurrence = j["occurrence"].get<unsigned>();
  }
  // The unsigned number is taken as a signed HRESULT: 0x8004010F becomes -2147221233, which FAILED
  // recognises.
  if (j.contains("result")) fault.result = static_cast<HRESULT>(HexNumber(j["result"], where + ".result"));
  fault.noObject = Flag(j, "noObject", false, where);
  fault.withObject = Flag(j, "withObject", false, where);
  fault.noArray = Flag(j, "noArray", false, where);
  if (j.contains("errorValue")) {
    fault.errorValue = static_cast<HRESULT>(HexNumber(j["errorValue"], where + ".errorValue"));
  }
  if (j.contains("otherTag")) fault.otherTag = HexNumber(j["otherTag"], where + ".otherTag");
  bool getProps = fault.call == "IProfSect::GetProps";
  if ((fault.noArray || fault.errorValue || fault.otherTag) && !getProps) {
    Fail(where, "noArray, errorValue and otherTag answer IProfSect::GetProps only");
  }
  // Each set flag or filled optional counts as 1: noObject with errorValue gives 2 and is refused,
  // none at all gives 0 and passes.
  if (int(fault.noArray) + int(fault.errorValue.has_value()) + int(fault.otherTag.has_value()) +
          int(fault.noObject) + int(fault.withObject) >
      1) {
    Fail(where, "give at most one of noObject, withObject, noArray, errorValue, otherTag");
  }
  return fault;
}

// The store's text, laid out as nlohmann's dump(2) lays out a document, written straight from
// the store: no second document of the whole store is built to be dumped.
class StoreText {
 public:
  std::string Take() { return std::move(text_); }

  // An object or array: Open, then Key or Item before each member, then Close.
  void Open(char bracket) {
    text_ += bracket;
    empty_.push_back(true);
  }
  void Close(char bracket) {
    // The level is popped before the line break, which puts the closing bracket at the outer
    // depth. An empty object or array gets no break and comes out as {} or [].
    const bool empty = empty_.back();
    empty_.pop_back();
    if (!empty) NewLine();
    text_ += bracket;
  }
  void Key(const char* key) {
    Item();
    String(key);
    text_ += ": ";
  }
  // The comma is written with the member that follows it, so none trails the last one. At depth 1
  // the second item is preceded by a comma, a line break and two spaces.
  void Item() {
    if (!empty_.back()) text_ += ',';
    empty_.back() = false;
    NewLine();
  }

  void StringMember(const char* key, const std::string& utf8) {
    Key(key);
    String(utf8);
  }
  void FlagMember(const char* key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
  }
  void ValueMember(const char* key, const json& value) {
    Key(key);
    Value(value);
  }
  // The escapes of dump(): the two-letter ones, other control bytes as \u00xx, all else as is.
  void String(const std::string& utf8) {
    text_ += '"';
    // Read as unsigned, since with a signed char the bytes of a multi-byte UTF-8 character would
    // be negative, pass the test for less than 0x20 and be escaped.
    for (unsigned char c : utf8) {
      switch (c) {
        case '"':
          text_ += "\\\"";
          break;
        case '\\':
          text_ += "\\\\";
          break;
        case '\b':
          text_ += "\\b";
          break;
        case '\t':
          text_ += "\\t";
          break;
        case '\n':
          text_ += "\\n";
          break;
        case '\f':
          text_ += "\\f";
          break;
        case '\r':
          text_ += "\\r";
          break;
        default:
          if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            text_ += escape;
          } else {
            text_ += static_cast<char>(c);
          }
      }
    }
    text_ += '"';
  }
  // A value kept as written: its own dump(2), each of its lines indented to this depth (a dumped
  // string holds no line break of its own).
  void Value(const json& value) {
    if (!value.is_structured()) {
      text_ += value.dump();
      return;
    }
    // At depth 4 each line after the first gains eight spaces on top of the indentation that
    // dump(2) gave it.
    for (char c : value.dump(2)) {
      text_ += c;
      if (c == '\n') Indent();
    }
  }

 private:
  void NewLine() {
    text_ += '\n';
    Indent();
  }
  void Indent() { text_.append(2 * empty_.size(), ' '); }

  std::string text_;
  std::vector<bool> empty_;  // per open object or array: no member yet
};

// Keys in a fixed order (a profile's name, flags, services, sections; a property's tag, value),
// so that a written store reads like a hand-written one and changes show as small differences.
void WriteProfile(const Profile& profile, StoreText* out) {
  out->Open('{');
  if (profile.name) out->StringMember("name", TextFromBytes(*profile.name));
  // Written in either state, while each flag below appears only when it differs from what
  // ProfileFromJson assumes for a missing key, so leaving it out reads back the same. A new field
  // has to be added both here and there, including the CheckKeys list, or it is lost on writing or
  // refused on the next read.
  out->FlagMember("default", profile.isDefault);
  if (profile.refuseForceAccess) out->FlagMember("refuseForceAccess", true);
  if (!profile.sectionOpener) out->FlagMember("sectionOpener", false);
  if (profile.inUse) out->FlagMember("inUse", true);
  out->Key("services");
  out->Open('[');
  for (const auto& s : profile.services) {
    out->Item();
    out->Open('{');
    if (s.serviceName) out->StringMember("serviceName", TextFromBytes(*s.serviceName));
    if (s.displayName) out->StringMember("displayName", TextFromBytes(*s.displayName));
    if (s.sectionUid) out->StringMember("sectionUid", HexFromBytes(*s.sectionUid));
    out->Close('}');
  }
  out->Close(']');
  // Sorted by UID, as the map holds them.
  out->Key("sections");
  out->Open('{');
  for (const auto& [uid, section] : profile.sections) {
    out->Key(HexFromBytes(uid).c_str());
    out->Open('{');
    if (section.refuseForceAccess) out->FlagMember("refuseForceAccess", true);
    out->Key("properties");
    out->Open('[');
    for (const auto& property : section.properties) {
      out->Item();
      out->Open('{');
      out->StringMember("tag", Hex32(property.tag));
      if (property.value) out->ValueMember("value", *property.value);
      out->Close('}');
    }
    out->Close(']');
    out->Close('}');
  }
  out->Close('}');
  out->Close('}');
}

// ASCII letters only, whatever the locale: bytes such as 0xC9 and 0xE9 stay different characters.
char FoldedChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldedName(std::string name) {
  for (char& c : name) c = FoldedChar(c);
  return name;
}

std::string SystemError(const char* what, DWORD code) {
  return std::string(what) + " failed, error " + std::to_string(code);
}

}  // namespace

// The names a fault may carry, spelled as the methods name themselves to SimulatedCall, for
// instance "ISectionOpener::OpenSection". FaultFromJson refuses any other, so a call left out here
// cannot be given a fault in a store.
const std::vector<std::string>& FaultableCalls() {
  static const std::vector<std::string> calls = {
      "MAPIInitialize",
      "MAPIAdminProfiles",
      "HrQueryAllRows",
      "IProfAdmin::GetProfileTable",
      "IProfAdmin::CopyProfile",
      "IProfAdmin::DeleteProfile",
      "IProfAdmin::AdminServices",
      "IMsgServiceAdmin::GetMsgServiceTable",
      "IMsgServiceAdmin::OpenProfileSection",
      "ISectionOpener::OpenSection",
      "IProfSect::GetProps",
      "IProfSect::DeleteProps",
      "IProfSect::SetProps",
  };
  return calls;
}

Store StoreFromJson(const json& document) {
  CheckKeys(document, "store", {"profiles", "faults"});
  Store store;
  if (document.contains("profiles")) {
    if (!document["profiles"].is_array()) Fail("profiles", "expected an array");
    size_t index = 0;
    std::set<std::string> names;  // folded as SameProfileName compares them
    for (const auto& p : document["profiles"]) {
      Profile profile = ProfileFromJson(p, "profiles[" + std::to_string(index++) + "]");
      // Nameless profiles skip the check and may repeat. The set holds folded names, so "Work"
      // after "work" makes insert report false.
      if (profile.name && !names.insert(FoldedName(*profile.name)).second) {
        Fail("profiles[" + std::to_string(index - 1) + "]",
             "the name " + Quoted(*profile.name) + " is given twice");
      }
      store.profiles.push_back(std::move(profile));
    }
  }
  if (document.contains("faults")) {
    if (!document["faults"].is_array()) Fail("faults", "expected an array");
    size_t index = 0;
    for (const auto& f : document["faults"]) {
      store.faults.push_back(FaultFromJson(f, "faults[" + std::to_string(index++) + "]"));
    }
    // The faults are also kept as parsed, so that StoreFileText can write them back without
    // rebuilding them from the Fault structures.
    store.faultsText = document["faults"];
  }
  return store;
}

std::string StoreFileText(const Store& store) {
  StoreText out;
  out.Open('{');
  out.Key("profiles");
  out.Open('[');
  for (const auto& p : store.profiles) {
    // A profile marked for deletion stays in memory, where FindProfile still finds it, but is left
    // out of the file.
    if (p.deletePending) continue;
    out.Item();
    WriteProfile(p, &out);
  }
  out.Close(']');
  if (!store.faultsText.empty()) out.ValueMember("faults", store.faultsText);
  out.Close('}');
  return out.Take() + "\n";
}

bool SameProfileName(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return FoldedChar(x) == FoldedChar(y); });
}

// Returns a pointer into the profiles vector, so adding or removing a profile can invalidate it.
// Nameless profiles are never found, which is why callers may dereference the name of the result.
Profile* FindProfile(Store& store, const std::string& name) {
  for (auto& p : store.profiles) {
    if (p.name && SameProfileName(*p.name, name)) return &p;
  }
  return nullptr;
}

bool RemoveProfile(Store& store, const std::string& name) {
  for (auto p = store.profiles.begin(); p != store.profiles.end(); ++p) {
    if (p->name && SameProfileName(*p->name, name)) {
      // The erase invalidates the iterator, so the loop has to end here; only the first match
      // goes.
      store.profiles.erase(p);
      return true;
    }
  }
  return false;
}

// Fills *store only on success. A file or folder that does not exist counts as success with an
// empty store, whereas an empty file is no valid JSON and fails.
bool ReadStoreFile(const std::wstring& path, Store* store, std::string* error) {
  // Shares everything, so that another process can read, write or replace the file while it is
  // open here.
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      *store = Store{};
      return true;
    }
    *error = SystemError("opening the store", code);
    return false;
  }
  std::string text;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    *error = "the store is no valid JSON";
    return false;
  }
  try {
    *store = StoreFromJson(document);
  } catch (const StoreError& e) {
    *error = e.what();
    return false;
  }
  return true;
}

// Writes the whole text to a neighbouring .tmp file and then moves it over the store, so that a
// failure while writing leaves the old store as it was. The text is built before any file is
// touched.
bool WriteStoreFile(const std::wstring& path, const Store& store, std::string* error) {
  const std::string text = StoreFileText(store);
  std::wstring temporary = path + L".tmp";
  {
    // Opened without sharing, so this block must end and close the handle before the move can take
    // the file.
    UniqueHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return *error = SystemError("creating the temporary store", GetLastError()), false;
    DWORD written = 0;
    // The flush puts the data on disk before the move makes it the store; otherwise a crash could
    // leave a replaced store with incomplete content.
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size() || !FlushFileBuffers(file.get())) {
      *error = SystemError("writing the temporary store", GetLastError());
      // Closed first, because the unshared handle would make DeleteFileW fail.
      file.reset();
      DeleteFileW(temporary.c_str());
      return false;
    }
  }
  // Write-through makes the call return only after the move has reached the disk.
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = SystemError("replacing the store", GetLastError());
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}
