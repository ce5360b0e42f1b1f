// provider_driver: the provider's share of a locate run, without the tool. It loads the
// provider module itself (no loader, no search) and makes the calls that a run of
// "korvane -p PROFILE TAG" makes, in the same order and with the same arguments, through the
// module's exports and the objects they hand out: MAPIInitialize, MAPIAdminProfiles,
// AdminServices, GetMsgServiceTable, HrQueryAllRows, then per Exchange account the forced
// section open, GetProps, MAPIFreeBuffer and Release, then FreeProws, the Releases and
// MAPIUninitialize. It prints nothing per account.
//
//   provider_driver PROVIDER_DLL PROFILE TAG
//
// Prints "accounts N" (Exchange accounts examined), "located N" (accounts whose section holds
// TAG) and "provider_ms X" (from loading the module to unloading it). A failure prints
// "error <what>" and ends with exit status 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "bench/bench_clock.h"
#include "loader/entry_point_table.h"
#include "messaging/constants.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "messaging/unique_interface.h"
#include "profile/service_section_opener.h"
#include "testing/exported_owners.h"
#include "common/unique_library.h"

namespace {

using MAPIInitializeFunction = HRESULT(STDAPICALLTYPE*)(LPVOID);
using MAPIUninitializeFunction = void(STDAPICALLTYPE*)(void);
using MAPIAdminProfilesFunction = HRESULT(STDAPICALLTYPE*)(ULONG, IProfAdmin**);
using HrQueryAllRowsFunction = HRESULT(STDAPICALLTYPE*)(IMAPITable*, SPropTagArray*, SRestriction*,
                                                        SSortOrderSet*, LONG, SRowSet**);
using FreeProwsFunction = void(STDAPICALLTYPE*)(SRowSet*);
using MAPIFreeBufferFunction = ULONG(STDAPICALLTYPE*)(LPVOID);

// The export names that the loader looks up, "MAPIInitialize@4" on the 32-bit platform.
#define DRIVER_KEY(name, argumentBytes) KORVANE_ENTRY_KEY(name, argumentBytes, DECORATED)

template <class Function>
Function Export(HMODULE module, const char* key) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, key)));
}

struct ProviderExports {
  MAPIInitializeFunction initialize;
  MAPIUninitializeFunction uninitialize;
  MAPIAdminProfilesFunction adminProfiles;
  HrQueryAllRowsFunction queryAllRows;
  FreeProwsFunction freeRows;
  MAPIFreeBufferFunction freeBuffer;

  explicit ProviderExports(HMODULE module)
      : initialize(Export<MAPIInitializeFunction>(module, DRIVER_KEY(MAPIInitialize, 4))),
        uninitialize(Export<MAPIUninitializeFunction>(module, DRIVER_KEY(MAPIUninitialize, 0))),
        adminProfiles(Export<MAPIAdminProfilesFunction>(module, DRIVER_KEY(MAPIAdminProfiles, 8))),
        queryAllRows(Export<HrQueryAllRowsFunction>(module, DRIVER_KEY(HrQueryAllRows, 24))),
        freeRows(Export<FreeProwsFunction>(module, DRIVER_KEY(FreeProws, 4))),
        freeBuffer(Export<MAPIFreeBufferFunction>(module, DRIVER_KEY(MAPIFreeBuffer, 4))) {}

  bool complete() const {
    return initialize && uninitialize && adminProfiles && queryAllRows && freeRows && freeBuffer;
  }
};

// A started provider, stopped again with MAPIUninitialize.
class ProviderSession {
 public:
  explicit ProviderSession(const ProviderExports& exports) : exports_(exports) {}
  ProviderSession(const ProviderSession&) = delete;
  ProviderSession& operator=(const ProviderSession&) = delete;
  ~ProviderSession() { exports_.uninitialize(); }

 private:
  const ProviderExports& exports_;
};

struct Counts {
  unsigned long accounts = 0;
  unsigned long located = 0;
};

const SPropValue* Column(const SRow& row, ULONG index, ULONG tag) {
  if (row.lpProps == nullptr || index >= row.cValues) return nullptr;
  return row.lpProps[index].ulPropTag == tag ? &row.lpProps[index] : nullptr;
}

// One account, as the tool examines it in a locate run.
void ExamineAccount(const ProviderExports& exports, IMsgServiceAdmin* serviceAdmin, MAPIUID* sectionUid,
                    ULONG tag, Counts* counts) {
  ++counts->accounts;
  UniqueInterface<IProfSect> section;
  HRESULT hr = OpenServiceSectionForced(serviceAdmin, sectionUid, nullptr, MAPI_MODIFY, section.Out());
  if (hr < 0 || !section) return;
  SizedSPropTagArray<1> requested{1, {tag}};
  ULONG count = 0;
  ExportedBuffer<SPropValue> values({{}, exports.freeBuffer});
  hr = section->GetProps(requested.get(), 0, &count, values.Out());
  if (hr >= 0 && hr != MAPI_W_ERRORS_RETURNED && values.get() != nullptr && count > 0 &&
      values.get()->ulPropTag == tag) {
    ++counts->located;
  }
}

bool Walk(const ProviderExports& exports, char* profileName, ULONG tag, Counts* counts) {
  if (exports.initialize(nullptr) < 0) return false;
  ProviderSession session(exports);

  UniqueInterface<IProfAdmin> profileAdmin;
  if (exports.adminProfiles(0, profileAdmin.Out()) < 0 || !profileAdmin) return false;
  UniqueInterface<IMsgServiceAdmin> serviceAdmin;
  if (profileAdmin->AdminServices(profileName, nullptr, 0, 0, serviceAdmin.Out()) < 0 || !serviceAdmin) {
    return false;
  }
  UniqueInterface<IMAPITable> serviceTable;
  if (serviceAdmin->GetMsgServiceTable(0, serviceTable.Out()) < 0 || !serviceTable) return false;

  SizedSPropTagArray<3> columns{3, {PR_SERVICE_NAME_A, PR_DISPLAY_NAME_A, PR_EMSMDB_SECTION_UID}};
  ExportedRowSet rows({{}, exports.freeRows});
  if (exports.queryAllRows(serviceTable.get(), columns.get(), nullptr, nullptr, 0, rows.Out()) < 0 ||
      rows.get() == nullptr) {
    return false;
  }
  const SRow* row = rows.get()->aRow;
  for (ULONG i = 0; i < rows.get()->cRows; ++i) {
    const SPropValue* name = Column(row[i], 0, PR_SERVICE_NAME_A);
    if (name != nullptr && (name->Value.lpszA == nullptr || std::strcmp(name->Value.lpszA, "MSEMS") != 0)) {
      continue;
    }
    const SPropValue* uid = Column(row[i], 2, PR_EMSMDB_SECTION_UID);
    if (uid == nullptr || uid->Value.bin.lpb == nullptr || uid->Value.bin.cb < sizeof(MAPIUID)) continue;
    ExamineAccount(exports, serviceAdmin.get(), reinterpret_cast<MAPIUID*>(uid->Value.bin.lpb), tag, counts);
  }
  return true;
}

int Fail(const char* what) {
  std::printf("error %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) return Fail("usage: provider_driver PROVIDER_DLL PROFILE TAG");
  const ULONG tag = std::strtoul(argv[3], nullptr, 16);
  Counts counts;
  bool walked = false;
  const LONGLONG start = ClockTicks();
  {
    UniqueLibrary module(LoadLibraryA(argv[1]));
    if (module.get() == nullptr) return Fail("the provider module could not be loaded");
    ProviderExports exports(module.get());
    if (!exports.complete()) return Fail("the provider module lacks an export");
    walked = Walk(exports, argv[2], tag, &counts);
  }
  const double milliseconds = TicksToNanoseconds(ClockTicks() - start) / 1e6;
  if (!walked) return Fail("the walk failed before the accounts");
  std::printf("accounts %lu\n", counts.accounts);
  std::printf("located %lu\n", counts.located);
  std::printf("provider_ms %.2f\n", milliseconds);
  return 0;
}
