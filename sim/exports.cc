// The provider's exported functions, under the platform's prototypes.
#include "messaging/functions.h"

#include "messaging/constants.h"
#include "sim/buffers.h"
#include "sim/fault_injection.h"
#include "sim/guarded.h"
#include "sim/journal.h"
#include "sim/method_call.h"
#include "sim/object_registry.h"
#include "sim/profile_admin.h"
#include "sim/provider_state.h"
#include "sim/restriction.h"
#include "sim/row_set.h"
#include "sim/table.h"

namespace {

// The counts are there even when zero, while the lists and the anomaly count appear only when
// there is something to tell: a tidy run gives "alive=0 buffers=0".
std::string LeftOver() {
  std::string text =
      "alive=" + std::to_string(LiveObjectCount()) + " buffers=" + std::to_string(LiveBufferCount());
  if (LiveObjectCount()) text += " objects=" + LiveObjectList();
  if (LiveBufferCount()) text += " unfreed=" + LiveBufferList();
  if (AnomalyCount()) text += " anomalies=" + std::to_string(AnomalyCount());
  return text;
}

std::string RowCount(const SRowSet* rows) { return rows ? std::to_string(rows->cRows) : "0"; }

}  // namespace

// What the journal writes when the provider module is unloaded.
std::string ProviderLeftOver() { return LeftOver(); }

extern "C" {

// Calls nest: only the one that finds the count at zero starts the provider, and later ones just
// raise the count. A failed start returns before the fault lookup, so it is no occurrence for the
// faults.
HRESULT STDAPICALLTYPE MAPIInitialize(LPVOID init) {
  return Guarded([&] {
    std::string problem;
    bool starting = InitializeCount() == 0;
    if (starting) {
      ReopenJournal();
      if (!StartProvider(&problem)) {
        JournalLine(std::string("MAPIInitialize init=") + (init ? "given" : "null") +
                    Arrow(MAPI_E_CALL_FAILED) + " store: " + problem);
        return MAPI_E_CALL_FAILED;
      }
    }
    // Looked up after the start because NextFault searches the store's list of faults.
    const Fault* fault = NextFault("MAPIInitialize");
    HRESULT result = fault ? FaultResult(*fault) : S_OK;
    if (SUCCEEDED(result)) {
      ++InitializeCount();
    } else if (starting) {
      // A fault refused the first call, so the provider just started is stopped again and the
      // count stays at zero. A later call refused in this way leaves the running provider alone.
      StopProvider();
    }
    JournalLine(std::string("MAPIInitialize init=") + (init ? "given" : "null") + Arrow(result) +
                FaultMark(fault));
    return result;
  });
}

void STDAPICALLTYPE MAPIUninitialize(void) {
  Guarded([&] {
    // The count is tested before it is lowered, so a surplus call can't wrap it below zero; it is
    // only journalled.
    if (InitializeCount() > 0 && --InitializeCount() == 0) StopProvider();
    JournalLine("MAPIUninitialize " + LeftOver());
    return S_OK;
  });
}

HRESULT STDAPICALLTYPE MAPIAdminProfiles(ULONG flags, IProfAdmin** profAdmin) {
  return Guarded([&] {
    // Refused before the fault is looked up: such a call is no occurrence of it.
    const HRESULT refused =
        !profAdmin ? MAPI_E_INVALID_PARAMETER : (ProviderStarted() ? S_OK : MAPI_E_NOT_INITIALIZED);
    const Fault* fault = SUCCEEDED(refused) ? NextFault("MAPIAdminProfiles") : nullptr;
    ProfileAdmin* made = nullptr;
    const CallEnd end{AnswerCall(fault, refused,
                                 [&] {
                                   made = new ProfileAdmin;
                                   return S_OK;
                                 }),
                      fault};
    // Runs on failure as well, so the caller's pointer becomes null when nothing was made.
    HandOut(profAdmin, made);
    JournalLine("MAPIAdminProfiles flags=" + Hex32(flags) + end.Text(" out=" + ObjectName(made)));
    return end.result;
  });
}

HRESULT STDAPICALLTYPE HrQueryAllRows(IMAPITable* table, SPropTagArray* columns, SRestriction* restriction,
                                      SSortOrderSet* sortOrder, LONG rowsMax, SRowSet** rows) {
  SRowSet* made = nullptr;
  // Settled before the call is carried out: the casts to Table below rely on it, and a pointer
  // that is no live table is refused without being used.
  const bool ours = IsLiveObject(table, Table::kKind);
  return SimulatedCall(
      "HrQueryAllRows", rows, made, ValidWhen(ours),
      [&] {
        HRESULT result = BuildRowSet(*static_cast<Table*>(table), columns, restriction, &made);
        // A limit of zero or less means no limit. Too many rows are not cut down but refused: with
        // 10 rows and rowsMax 5 the whole set is freed and made is reset, so the caller receives
        // null and not a freed block.
        if (SUCCEEDED(result) && rowsMax > 0 && made->cRows > static_cast<ULONG>(rowsMax)) {
          FreeRowSet(made);
          made = nullptr;
          result = MAPI_E_TABLE_TOO_BIG;
        }
        return result;
      },
      [&](const CallEnd& end) {
        std::string tableName = ours ? static_cast<Table*>(table)->Name() : (table ? "unknown" : "null");
        JournalLine("HrQueryAllRows table=" + tableName + " columns=" + TagList(columns) +
                    " restriction=" + DescribeRestriction(restriction) +
                    " sort=" + (sortOrder ? "given" : "null") + " max=" + std::to_string(rowsMax) +
                    end.Text(" rows=" + RowCount(made) + " out=" + BufferName(made)));
      });
}

void STDAPICALLTYPE FreeProws(SRowSet* rows) {
  Guarded([&] {
    // Name and row count are taken before the free, since afterwards the root is no longer live
    // and would be named "unknown". The count is read only from a live root, as cRows of any other
    // pointer may lie in freed memory.
    std::string name = BufferName(rows);
    std::string count = IsLiveRoot(rows) ? " rows=" + RowCount(rows) : "";
    // A row set that the provider did not hand out, or has already freed.
    if (rows && !FreeRowSet(rows)) {
      JournalAnomaly("FreeProws " + name);
    } else {
      JournalLine("FreeProws " + name + count);
    }
    return S_OK;
  });
}

ULONG STDAPICALLTYPE MAPIFreeBuffer(LPVOID buffer) {
  Guarded([&] {
    // Taken first, while the buffer still has its number. Null is no anomaly and is journalled as
    // "null".
    std::string name = BufferName(buffer);
    // A buffer that the provider did not hand out as a root, or has already freed.
    if (buffer && !FreeRoot(buffer)) {
      JournalAnomaly("MAPIFreeBuffer " + name);
    } else {
      JournalLine("MAPIFreeBuffer " + name);
    }
    return S_OK;
  });
  // The answer is 0 even for a buffer that could not be freed; only the journal tells the
  // difference.
  return 0;
}

LONG STDAPICALLTYPE MAPIAllocateBuffer(ULONG size, LPVOID* buffer) {
  return Guarded([&] {
    HRESULT result = S_OK;
    void* made = nullptr;
    if (!buffer) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (!(made = AllocateRoot(size))) {
      result = MAPI_E_NOT_ENOUGH_MEMORY;
    }
    // On failure made is still null, so the caller never keeps an old pointer by mistake.
    if (buffer) *buffer = made;
    JournalLine("MAPIAllocateBuffer size=" + std::to_string(size) + Arrow(result) +
                " out=" + BufferName(made));
    return result;
  });
}

LONG STDAPICALLTYPE MAPIAllocateMore(ULONG size, LPVOID object, LPVOID* buffer) {
  return Guarded([&] {
    HRESULT result = S_OK;
    void* made = nullptr;
    if (!buffer || !object) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (!(made = AllocateMore(size, object))) {
      // AllocateMore gives null for two reasons; when object is a live root, only the lack of
      // memory remains.
      result = IsLiveRoot(object) ? MAPI_E_NOT_ENOUGH_MEMORY : MAPI_E_INVALID_PARAMETER;
    }
    if (buffer) *buffer = made;
    // BufferName knows roots only, so an object that is itself a linked block is journalled as
    // "unknown" even when the call succeeds.
    JournalLine("MAPIAllocateMore size=" + std::to_string(size) + " object=" + BufferName(object) +
                Arrow(result));
    return result;
  });
}

}  // extern "C"
