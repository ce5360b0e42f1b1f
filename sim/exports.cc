// The provider's exported functions, under the platform's prototypes.
#include "messaging/functions.h"

#include "messaging/constants.h"
#include "sim/buffers.h"
#include "sim/fault_injection.h"
#include "sim/guarded.h"
#include "sim/journal.h"
#include "sim/object_registry.h"
#include "sim/profile_admin.h"
#include "sim/provider_state.h"
#include "sim/restriction.h"
#include "sim/row_set.h"
#include "sim/table.h"

namespace {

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
    const Fault* fault = NextFault("MAPIInitialize");
    HRESULT result = fault ? FaultResult(*fault) : S_OK;
    if (SUCCEEDED(result)) {
      ++InitializeCount();
    } else if (starting) {
      StopProvider();
    }
    JournalLine(std::string("MAPIInitialize init=") + (init ? "given" : "null") + Arrow(result) +
                FaultMark(fault));
    return result;
  });
}

void STDAPICALLTYPE MAPIUninitialize(void) {
  Guarded([&] {
    if (InitializeCount() > 0 && --InitializeCount() == 0) StopProvider();
    JournalLine("MAPIUninitialize " + LeftOver());
    return S_OK;
  });
}

HRESULT STDAPICALLTYPE MAPIAdminProfiles(ULONG flags, IProfAdmin** profAdmin) {
  return Guarded([&] {
    HRESULT result = S_OK;
    const Fault* fault = nullptr;
    ProfileAdmin* made = nullptr;
    if (!profAdmin) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (!ProviderStarted()) {
      result = MAPI_E_NOT_INITIALIZED;
    } else if ((fault = NextFault("MAPIAdminProfiles")) && !FaultPerforms(*fault)) {
      result = FaultResult(*fault);
    } else {
      made = new ProfileAdmin;
      if (fault) result = FaultResult(*fault);
    }
    if (profAdmin) *profAdmin = made;
    JournalLine("MAPIAdminProfiles flags=" + Hex32(flags) + Arrow(result) +
                " out=" + (made ? made->Name() : "null") + FaultMark(fault));
    return result;
  });
}

HRESULT STDAPICALLTYPE HrQueryAllRows(IMAPITable* table, SPropTagArray* columns, SRestriction* restriction,
                                      SSortOrderSet* sortOrder, LONG rowsMax, SRowSet** rows) {
  return Guarded([&] {
    const Fault* fault = NextFault("HrQueryAllRows");
    HRESULT result = S_OK;
    SRowSet* made = nullptr;
    bool ours = IsLiveObject(table, Table::kKind);
    if (!rows || !ours) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (fault && !FaultPerforms(*fault)) {
      result = FaultResult(*fault);
    } else {
      result = BuildRowSet(*static_cast<Table*>(table), columns, restriction, &made);
      if (SUCCEEDED(result) && rowsMax > 0 && made->cRows > static_cast<ULONG>(rowsMax)) {
        FreeRowSet(made);
        made = nullptr;
        result = MAPI_E_TABLE_TOO_BIG;
      }
      if (fault && SUCCEEDED(result)) result = FaultResult(*fault);
    }
    if (rows) *rows = made;
    std::string tableName = ours ? static_cast<Table*>(table)->Name() : (table ? "unknown" : "null");
    JournalLine("HrQueryAllRows table=" + tableName + " columns=" + TagList(columns) +
                " restriction=" + DescribeRestriction(restriction) +
                " sort=" + (sortOrder ? "given" : "null") + " max=" + std::to_string(rowsMax) +
                Arrow(result) + " rows=" + RowCount(made) + " out=" + BufferName(made) + FaultMark(fault));
    return result;
  });
}

void STDAPICALLTYPE FreeProws(SRowSet* rows) {
  Guarded([&] {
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
    std::string name = BufferName(buffer);
    // A buffer that the provider did not hand out as a root, or has already freed.
    if (buffer && !FreeRoot(buffer)) {
      JournalAnomaly("MAPIFreeBuffer " + name);
    } else {
      JournalLine("MAPIFreeBuffer " + name);
    }
    return S_OK;
  });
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
      result = IsLiveRoot(object) ? MAPI_E_NOT_ENOUGH_MEMORY : MAPI_E_INVALID_PARAMETER;
    }
    if (buffer) *buffer = made;
    JournalLine("MAPIAllocateMore size=" + std::to_string(size) + " object=" + BufferName(object) +
                Arrow(result));
    return result;
  });
}

}  // extern "C"
