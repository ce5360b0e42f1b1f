// Owns the row set of one query. Once Out() has been handed to a query, the destructor calls
// FreeProws with whatever the query left there, null included: a row set is given back after
// every query, also a failed one.
#pragma once

#include "messaging/functions.h"
#include "messaging/records.h"

class UniqueRowSet {
 public:
  UniqueRowSet() = default;
  UniqueRowSet(const UniqueRowSet&) = delete;
  UniqueRowSet& operator=(const UniqueRowSet&) = delete;
  ~UniqueRowSet() {
    if (queried_) FreeProws(rows_);
  }

  SRowSet* get() const { return rows_; }
  SRowSet* operator->() const { return rows_; }

  SRowSet** Out() {
    queried_ = true;
    return &rows_;
  }

 private:
  SRowSet* rows_ = nullptr;
  bool queried_ = false;
};
