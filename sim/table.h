// A table of the provider (profile table, message-service table): a snapshot of its rows, made
// when the table is opened, and the columns it shows by default. Rows are read through
// HrQueryAllRows; the table's own methods are not simulated.
#pragma once

#include <string>
#include <vector>

#include "messaging/interfaces.h"
#include "sim/sim_object.h"

// One column value of a row: PT_STRING8 and PT_BINARY values in bytes, PT_BOOLEAN in flag.
struct Cell {
  // The low half of the tag is the type and tells which member to read: 0x3001001E ends in 001E,
  // PT_STRING8, so the value is in bytes.
  ULONG tag = 0;
  // A std::string keeps its length, so binary values may contain zero bytes.
  std::string bytes;
  bool flag = false;
};
using TableRow = std::vector<Cell>;

// Overrides the methods of the interface so that objects can be created, while the data is reached
// through Columns and Rows. These two are no part of IMAPITable, so a reader needs the Table
// itself and not just an interface pointer.
class Table final : public SimObject<IMAPITable, Table> {
 public:
  static constexpr const char* kKind = "IMAPITable";

  // Takes both lists by value and moves them in, so the table shares no storage with the store and
  // later changes there do not alter its rows.
  Table(std::vector<ULONG> columns, std::vector<TableRow> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}

  // Both accessors return references into the table, which must outlive their use.
  const std::vector<ULONG>& Columns() const { return columns_; }
  const std::vector<TableRow>& Rows() const { return rows_; }

  // This and the overrides below pass on nothing but the method's name, so output parameters stay
  // unwritten and the caller must go by the result.
  HRESULT STDMETHODCALLTYPE GetLastError(HRESULT, ULONG, MAPIERROR**) override {
    return Unsupported("GetLastError");
  }
  HRESULT STDMETHODCALLTYPE Advise(ULONG, IMAPIAdviseSink*, ULONG_PTR*) override {
    return Unsupported("Advise");
  }
  HRESULT STDMETHODCALLTYPE Unadvise(ULONG_PTR) override { return Unsupported("Unadvise"); }
  HRESULT STDMETHODCALLTYPE GetStatus(ULONG*, ULONG*) override { return Unsupported("GetStatus"); }
  HRESULT STDMETHODCALLTYPE SetColumns(SPropTagArray*, ULONG) override { return Unsupported("SetColumns"); }
  HRESULT STDMETHODCALLTYPE QueryColumns(ULONG, SPropTagArray**) override {
    return Unsupported("QueryColumns");
  }
  HRESULT STDMETHODCALLTYPE GetRowCount(ULONG, ULONG*) override { return Unsupported("GetRowCount"); }
  HRESULT STDMETHODCALLTYPE SeekRow(BOOKMARK, LONG, LONG*) override { return Unsupported("SeekRow"); }
  HRESULT STDMETHODCALLTYPE SeekRowApprox(ULONG, ULONG) override { return Unsupported("SeekRowApprox"); }
  HRESULT STDMETHODCALLTYPE QueryPosition(ULONG*, ULONG*, ULONG*) override {
    return Unsupported("QueryPosition");
  }
  HRESULT STDMETHODCALLTYPE FindRow(SRestriction*, BOOKMARK, ULONG) override {
    return Unsupported("FindRow");
  }
  HRESULT STDMETHODCALLTYPE Restrict(SRestriction*, ULONG) override { return Unsupported("Restrict"); }
  HRESULT STDMETHODCALLTYPE CreateBookmark(BOOKMARK*) override { return Unsupported("CreateBookmark"); }
  HRESULT STDMETHODCALLTYPE FreeBookmark(BOOKMARK) override { return Unsupported("FreeBookmark"); }
  HRESULT STDMETHODCALLTYPE SortTable(SSortOrderSet*, ULONG) override { return Unsupported("SortTable"); }
  HRESULT STDMETHODCALLTYPE QuerySortOrder(SSortOrderSet**) override { return Unsupported("QuerySortOrder"); }
  // Answers like the others although Rows has data: reading in portions through the interface is
  // not offered.
  HRESULT STDMETHODCALLTYPE QueryRows(LONG, ULONG, SRowSet**) override { return Unsupported("QueryRows"); }
  HRESULT STDMETHODCALLTYPE Abort() override { return Unsupported("Abort"); }
  HRESULT STDMETHODCALLTYPE ExpandRow(ULONG, LPBYTE, ULONG, ULONG, SRowSet**, ULONG*) override {
    return Unsupported("ExpandRow");
  }
  HRESULT STDMETHODCALLTYPE CollapseRow(ULONG, LPBYTE, ULONG, ULONG*) override {
    return Unsupported("CollapseRow");
  }
  HRESULT STDMETHODCALLTYPE WaitForCompletion(ULONG, ULONG, ULONG*) override {
    return Unsupported("WaitForCompletion");
  }
  HRESULT STDMETHODCALLTYPE GetCollapseState(ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*) override {
    return Unsupported("GetCollapseState");
  }
  HRESULT STDMETHODCALLTYPE SetCollapseState(ULONG, ULONG, LPBYTE, BOOKMARK*) override {
    return Unsupported("SetCollapseState");
  }

 private:
  // Filled by the constructor and changed by no method here.
  std::vector<ULONG> columns_;
  std::vector<TableRow> rows_;
};
