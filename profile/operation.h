// What a run does with each profile it covers: one operation, with the modifiers that operation
// takes and no other, so that a combination the command line refuses cannot be written down.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <variant>

// Whether a change is made, or only shown as it would be (-n).
enum class Effect { kChange, kWhatIf };

// Finds the property in each account and shows it.
struct LocateRequest {
  ULONG tag = 0;
};

// Backs the profile up, then deletes the property in each account; with keepCount, then keeps
// that many of the profile's newest backups (this run's among them).
struct DeleteRequest {
  ULONG tag = 0;
  Effect effect = Effect::kChange;
  bool force = false;                      // goes ahead without a backup or beside the mail client
  std::optional<unsigned long> keepCount;  // 1 or more
};

// Puts the property back, where an account lacks it, from the newest backup that holds it.
struct RestoreRequest {
  ULONG tag = 0;
  Effect effect = Effect::kChange;
  bool force = false;  // goes ahead beside the mail client
};

// Lists every property of each account's section.
struct ListRequest {};

// Keeps the profile's newest keepCount backups and deletes the older ones.
struct HousekeepingRequest {
  unsigned long keepCount = 0;
  Effect effect = Effect::kChange;
};

// One of the operations; the alternatives stand in the order of Operation.
using OperationRequest =
    std::variant<LocateRequest, DeleteRequest, RestoreRequest, ListRequest, HousekeepingRequest>;

enum class Operation { kLocate, kDelete, kRestore, kList, kHousekeeping };
static_assert(std::variant_size_v<OperationRequest> ==
              static_cast<std::size_t>(Operation::kHousekeeping) + 1);

inline Operation OperationOf(const OperationRequest& request) {
  return static_cast<Operation>(request.index());
}

// The operation's -n, where it takes one: a locate and a listing change nothing.
inline Effect EffectOf(const OperationRequest& request) {
  switch (OperationOf(request)) {
    case Operation::kLocate:
    case Operation::kList:
      return Effect::kChange;
    case Operation::kDelete:
      return std::get<DeleteRequest>(request).effect;
    case Operation::kRestore:
      return std::get<RestoreRequest>(request).effect;
    case Operation::kHousekeeping:
      return std::get<HousekeepingRequest>(request).effect;
  }
  return Effect::kChange;
}
