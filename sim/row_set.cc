/*
 * Filters a table's rows and copies the chosen cells into blocks the caller owns. BuildRowSet
 * settles the columns and the matching rows before it allocates anything, then gives each row its
 * own value array and lets FillColumn copy strings and binaries into memory linked to that array.
 * FreeRowSet undoes this and also serves as the cleanup for a build that runs out of memory.
 */
#include "sim/row_set.h"

#include <cstring>
#include <vector>

#include "messaging/constants.h"
#include "sim/buffers.h"
#include "sim/restriction.h"

namespace {

constexpr size_t kShortestBinary = sizeof(MAPIUID);

// False means only that memory ran out; a column the row lacks is still a success. If a tag occurs
// twice in the row, the last cell wins.
bool FillColumn(const TableRow& row, ULONG tag, Allocator& allocator, SPropValue* out) {
  std::memset(out, 0, sizeof *out);
  const Cell* cell = nullptr;
  for (const auto& c : row) {
    if (c.tag == tag) cell = &c;
  }
  if (!cell) {
    // The identifier stays and the type alone changes: 0x3D09001E becomes 0x3D09000A.
    out->ulPropTag = CHANGE_PROP_TYPE(tag, PT_ERROR);
    out->Value.err = MAPI_E_NOT_FOUND;
    return true;
  }
  out->ulPropTag = tag;
  switch (PROP_TYPE(tag)) {
    case PT_BOOLEAN:
      out->Value.b = cell->flag ? 1 : 0;
      return true;
    case PT_STRING8: {
      char* text = static_cast<char*>(allocator.Allocate(cell->bytes.size() + 1));
      if (!text) return false;
      std::memcpy(text, cell->bytes.data(), cell->bytes.size());
      out->Value.lpszA = text;
      return true;
    }
    case PT_BINARY: {
      // A 4-byte value gets 16 bytes of room while cb still says 4.
      size_t size = cell->bytes.size() < kShortestBinary ? kShortestBinary : cell->bytes.size();
      LPBYTE bytes = static_cast<LPBYTE>(allocator.Allocate(size));
      if (!bytes) return false;
      std::memcpy(bytes, cell->bytes.data(), cell->bytes.size());
      out->Value.bin.cb = static_cast<ULONG>(cell->bytes.size());
      out->Value.bin.lpb = bytes;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

HRESULT BuildRowSet(const Table& table, const SPropTagArray* columns, const SRestriction* restriction,
                    SRowSet** out) {
  *out = nullptr;
  std::vector<ULONG> tags;
  if (columns) {
    tags.assign(columns->aulPropTag, columns->aulPropTag + columns->cValues);
  } else {
    tags = table.Columns();
  }
  std::vector<const TableRow*> chosen;
  for (const auto& row : table.Rows()) {
    bool matches = true;
    if (restriction) {
      HRESULT hr = RowMatches(restriction, row, &matches);
      if (FAILED(hr)) return hr;
    }
    if (matches) chosen.push_back(&row);
  }
  size_t size = offsetof(SRowSet, aRow) + (chosen.empty() ? 1 : chosen.size()) * sizeof(SRow);
  auto* rows = static_cast<SRowSet*>(AllocateRoot(size));
  if (!rows) return MAPI_E_NOT_ENOUGH_MEMORY;
  for (const TableRow* row : chosen) {
    SRow& target = rows->aRow[rows->cRows];
    auto* values =
        static_cast<SPropValue*>(AllocateRoot((tags.empty() ? 1 : tags.size()) * sizeof(SPropValue)));
    if (!values) {
      FreeRowSet(rows);
      return MAPI_E_NOT_ENOUGH_MEMORY;
    }
    target.lpProps = values;
    target.cValues = static_cast<ULONG>(tags.size());
    // Counted before its columns are filled, so that FreeRowSet also frees this row's array if
    // FillColumn fails.
    ++rows->cRows;
    LinkedAllocator allocator(values);
    for (size_t i = 0; i < tags.size(); ++i) {
      if (!FillColumn(*row, tags[i], allocator, &values[i])) {
        FreeRowSet(rows);
        return MAPI_E_NOT_ENOUGH_MEMORY;
      }
    }
  }
  *out = rows;
  return S_OK;
}

bool FreeRowSet(SRowSet* rows) {
  if (!IsLiveRoot(rows)) return false;
  // The arrays go first, because their addresses are read from the set's own block.
  for (ULONG i = 0; i < rows->cRows; ++i) FreeRoot(rows->aRow[i].lpProps);
  FreeRoot(rows);
  return true;
}
