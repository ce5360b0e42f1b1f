/*
 * Keeps one store and its changed flag in a function-local static, built on first use; replacing
 * the store also clears the flag, so later changes alone count.
 */
#include "sim/store_session.h"

#include <utility>

namespace {

struct Session {
  Store store;
  bool changed = false;
};

Session& TheSession() {
  static Session session;
  return session;
}

}  // namespace

Store& TheStore() { return TheSession().store; }

void ReplaceStore(Store store) {
  TheSession().store = std::move(store);
  TheSession().changed = false;
}

void MarkStoreChanged() { TheSession().changed = true; }

bool StoreChanged() { return TheSession().changed; }

void ClearStoreChanged() { TheSession().changed = false; }
