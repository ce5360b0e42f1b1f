/*
 * Tracks objects by address in two stages: live ones in a map, then released ones in a list that
 * keeps their memory until DestroyRetiredObjects. While an object is retired its address can't go
 * to a new one, so a stale pointer is not mistaken for a live object.
 */
#include "sim/object_registry.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Entry {
  unsigned number;
  const char* kind;
};

struct Registry {
  std::unordered_map<const void*, Entry> live;
  std::vector<std::pair<void*, void (*)(void*)>> retired;
  unsigned lastNumber = 0;
  void (*noObjectLeft)() = nullptr;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

unsigned RegisterObject(const void* object, const char* kind) {
  unsigned number = ++TheRegistry().lastNumber;
  TheRegistry().live[object] = Entry{number, kind};
  return number;
}

void UnregisterObject(const void* object) {
  Registry& registry = TheRegistry();
  // Erasing an unknown object removes nothing, so a repeated call does not run the handler again.
  if (registry.live.erase(object) && registry.live.empty() && registry.noObjectLeft) registry.noObjectLeft();
}

void WhenNoObjectIsLeft(void (*handler)()) { TheRegistry().noObjectLeft = handler; }

// Only the address is looked up; object itself is never read, so any pointer may be passed.
bool IsLiveObject(const void* object, const char* kind) {
  auto found = TheRegistry().live.find(object);
  return found != TheRegistry().live.end() && std::strcmp(found->second.kind, kind) == 0;
}

size_t LiveObjectCount() { return TheRegistry().live.size(); }

void RetireObject(void* object, void (*destroy)(void*)) {
  try {
    TheRegistry().retired.emplace_back(object, destroy);
  } catch (...) {
    // Without room to remember the object, it is destroyed at once.
    destroy(object);
  }
}

void DestroyRetiredObjects() {
  for (const auto& [object, destroy] : TheRegistry().retired) destroy(object);
  TheRegistry().retired.clear();
}

std::string LiveObjectList() {
  std::vector<Entry> entries;
  for (const auto& [object, entry] : TheRegistry().live) entries.push_back(entry);
  // The map has no order of its own, so the numbers restore the order made.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.number < b.number; });
  std::string text;
  for (const auto& e : entries) {
    if (!text.empty()) text += ",";
    text += std::string(e.kind) + "#" + std::to_string(e.number);
  }
  return text;
}
