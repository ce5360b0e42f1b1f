#include "tests/fakes/fake_messaging.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/unique_interface.h"
#include "common/hex_text.h"
#include "tests/support/pages.h"

namespace {

// Objects keep no copy of their settings but look here on each call, so a test may change an
// answer between two calls on the same object.
FakeMessaging world;

// Two digits and the terminator fit in the four bytes; 5 gives "05".
std::string Hex8(BYTE value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// The quotes keep a null pointer, logged as null, apart from an empty name, logged as a pair of
// quotes.
std::string Name(const char* text) {
  if (text == nullptr) return "null";
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// A null list is logged as null and an empty one as nothing, so a test can tell them apart.
std::string TagList(const SPropTagArray* tags) {
  if (tags == nullptr) return "null";
  std::string list;
  for (ULONG i = 0; i < tags->cValues; ++i) {
    if (i != 0) list += ',';
    list += Hex32(tags->aulPropTag[i]);
  }
  return list;
}

// Reads all sixteen bytes of a UID: the id in its first byte, checked against the rest.
std::string UidText(const MAPIUID* uid) {
  if (uid == nullptr) return "null";
  // With id 5, an intact UID is logged as 05, and one with any of the other fifteen bytes changed
  // as 05?, so a damaged copy shows in the log.
  const MAPIUID expected = FakeUid(uid->ab[0]);
  return Hex8(uid->ab[0]) + (std::memcmp(uid, &expected, sizeof expected) == 0 ? "" : "?");
}

void Log(std::string line) { world.calls.push_back(std::move(line)); }

// The caller gets an ordinary failure and the run goes on; the log line is what lets a test notice
// the call.
HRESULT Unexpected(const std::string& what) {
  Log("unexpected " + what);
  return E_NOTIMPL;
}

// A copy whose end touches a page that may not be read: reading one byte past it faults.
std::unique_ptr<GuardedBytes> GuardedCopy(const void* data, size_t size) {
  auto copy = std::make_unique<GuardedBytes>(size);
  // An empty vector may give a null pointer, which memcpy must not be passed even for zero bytes.
  if (size != 0) std::memcpy(copy->get(), data, size);
  return copy;
}

// The row sets handed out, with the guarded copies of their values and bytes.
struct RowSetStorage {
  // Holds the SRowSet header and its rows in one piece; the rows point into the guarded copies
  // below.
  std::vector<BYTE> block;
  // Held through pointers, so growth of the vector does not move copies whose addresses are
  // already in a row.
  std::vector<std::unique_ptr<GuardedBytes>> guarded;
};
// Keyed by the address the caller holds. Erasing an entry frees the row set with all its copies,
// and a failed erase reveals an address that was never handed out or was freed before.
std::map<const SRowSet*, std::unique_ptr<RowSetStorage>> rowSets;
// Arrays from GetProps that have not been freed yet.
std::set<const void*> valueBuffers;

// Gives a fake the reference counting of a COM object. Each object adds one to objectsAlive when
// built and takes it off at its last Release, so a count above zero after a run means a reference
// was not given back.
template <class Interface>
class FakeUnknown : public Interface {
 public:
  explicit FakeUnknown(std::string name) : name_(std::move(name)) { ++world.objectsAlive; }
  // Must be virtual: Release deletes through this base, while the object is of a derived class.
  virtual ~FakeUnknown() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    // Logged directly and not through Unexpected, since the result here is E_NOINTERFACE.
    Log("unexpected " + name_ + ".QueryInterface");
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    Log("AddRef " + name_);
    return ++references_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    Log("Release " + name_);
    // Kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --references_;
    if (left == 0) {
      --world.objectsAlive;
      delete this;
    }
    return left;
  }

 protected:
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  // Starts at one: the caller that receives the new object owns this reference and must release
  // it.
  ULONG references_ = 1;
};

// Overrides a method the code under test is not meant to call. It relies on a name() in the class,
// which comes from FakeUnknown or is declared by the class itself.
#define FAKE_UNEXPECTED(method, ...) \
  HRESULT STDMETHODCALLTYPE method(__VA_ARGS__) override { return Unexpected(name() + "." #method); }

// Only the first byte selects the account; whether the other bytes are right is shown by UidText
// in the log.
FakeAccount& AccountOf(const MAPIUID* uid) { return world.accounts[uid == nullptr ? 0 : uid->ab[0]]; }

// Holds just the account's id. Two sections opened for the same id, by whichever way, therefore
// answer alike.
class FakeSection : public FakeUnknown<IProfSect> {
 public:
  explicit FakeSection(BYTE id) : FakeUnknown("Section[" + Hex8(id) + "]"), id_(id) {}

  HRESULT STDMETHODCALLTYPE GetProps(SPropTagArray* tags, ULONG flags, ULONG* count,
                                     SPropValue** values) override {
    Log(name() + ".GetProps tags=" + TagList(tags) + " flags=" + Hex32(flags));
    // A reportedCount of zero or more overrides the true size: with one value and a reportedCount
    // of 3, the caller is told 3 but gets an array of one. A negative number reports the true
    // size.
    const FakeAccount& account = world.accounts[id_];
    *count = account.reportedCount >= 0 ? static_cast<ULONG>(account.reportedCount)
                                        : static_cast<ULONG>(account.values.size());
    *values = nullptr;
    // The array does not depend on the result, so a test can combine a failure with an array to be
    // freed, or a success with none.
    if (account.getPropsGivesArray) {
      // An empty list still gets one zeroed element, while the count says 0.
      const size_t size = account.values.empty() ? 1 : account.values.size();
      auto* array = new SPropValue[size]{};
      std::copy(account.values.begin(), account.values.end(), array);
      valueBuffers.insert(array);
      ++world.buffersAllocated;
      *values = array;
    }
    return account.getPropsResult;
  }
  HRESULT STDMETHODCALLTYPE DeleteProps(SPropTagArray* tags, SPropProblemArray** problems) override {
    Log(name() + ".DeleteProps tags=" + TagList(tags) + " problems=" + (problems ? "set" : "null"));
    // Nothing is removed from the account's values, so a later GetProps still returns them.
    return world.accounts[id_].deleteResult;
  }
  FAKE_UNEXPECTED(GetLastError, HRESULT, ULONG, MAPIERROR**)
  FAKE_UNEXPECTED(SaveChanges, ULONG)
  FAKE_UNEXPECTED(GetPropList, ULONG, SPropTagArray**)
  FAKE_UNEXPECTED(OpenProperty, ULONG, const IID*, ULONG, ULONG, IUnknown**)
  FAKE_UNEXPECTED(SetProps, ULONG, SPropValue*, SPropProblemArray**)
  FAKE_UNEXPECTED(CopyTo, ULONG, const IID*, SPropTagArray*, ULONG_PTR, IMAPIProgress*, const IID*, LPVOID,
                  ULONG, SPropProblemArray**)
  FAKE_UNEXPECTED(CopyProps, SPropTagArray*, ULONG_PTR, IMAPIProgress*, const IID*, LPVOID, ULONG,
                  SPropProblemArray**)
  FAKE_UNEXPECTED(GetNamesFromIDs, SPropTagArray**, GUID*, ULONG, ULONG*, MAPINAMEID***)
  FAKE_UNEXPECTED(GetIDsFromNames, ULONG, MAPINAMEID**, ULONG, SPropTagArray**)

 private:
  BYTE id_;
};

// Serves only as something to pass on and release. The rows come from HrQueryAllRows, which takes
// them from the shared state whatever the table, so a call to the table's own methods is logged as
// unexpected.
class FakeTable : public FakeUnknown<IMAPITable> {
 public:
  FakeTable() : FakeUnknown("Table") {}
  FAKE_UNEXPECTED(GetLastError, HRESULT, ULONG, MAPIERROR**)
  FAKE_UNEXPECTED(Advise, ULONG, IMAPIAdviseSink*, ULONG_PTR*)
  FAKE_UNEXPECTED(Unadvise, ULONG_PTR)
  FAKE_UNEXPECTED(GetStatus, ULONG*, ULONG*)
  FAKE_UNEXPECTED(SetColumns, SPropTagArray*, ULONG)
  FAKE_UNEXPECTED(QueryColumns, ULONG, SPropTagArray**)
  FAKE_UNEXPECTED(GetRowCount, ULONG, ULONG*)
  FAKE_UNEXPECTED(SeekRow, BOOKMARK, LONG, LONG*)
  FAKE_UNEXPECTED(SeekRowApprox, ULONG, ULONG)
  FAKE_UNEXPECTED(QueryPosition, ULONG*, ULONG*, ULONG*)
  FAKE_UNEXPECTED(FindRow, SRestriction*, BOOKMARK, ULONG)
  FAKE_UNEXPECTED(Restrict, SRestriction*, ULONG)
  FAKE_UNEXPECTED(CreateBookmark, BOOKMARK*)
  FAKE_UNEXPECTED(FreeBookmark, BOOKMARK)
  FAKE_UNEXPECTED(SortTable, SSortOrderSet*, ULONG)
  FAKE_UNEXPECTED(QuerySortOrder, SSortOrderSet**)
  FAKE_UNEXPECTED(QueryRows, LONG, ULONG, SRowSet**)
  FAKE_UNEXPECTED(Abort)
  FAKE_UNEXPECTED(ExpandRow, ULONG, LPBYTE, ULONG, ULONG, SRowSet**, ULONG*)
  FAKE_UNEXPECTED(CollapseRow, ULONG, LPBYTE, ULONG, ULONG*)
  FAKE_UNEXPECTED(WaitForCompletion, ULONG, ULONG, ULONG*)
  FAKE_UNEXPECTED(GetCollapseState, ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*)
  FAKE_UNEXPECTED(SetCollapseState, ULONG, ULONG, LPBYTE, BOOKMARK*)
};

// The platform's internal opener: borrowed by the code under test, so AddRef and Release on it
// are logged as faults.
class FakeOpener : public ISectionOpener {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return Unexpected("Opener.QueryInterface");
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    Unexpected("Opener.AddRef");
    // Nothing is counted here; 2, and 1 from Release, are what a single standing reference would
    // give.
    return 2;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    Unexpected("Opener.Release");
    return 1;
  }
  HRESULT STDMETHODCALLTYPE OpenSection(MAPIUID* uid, ULONG flags, IProfSect** section) override {
    Log("Opener.OpenSection uid=" + UidText(uid) + " flags=" + Hex32(flags));
    // The account has separate settings for this way and for OpenProfileSection, so a test can
    // refuse one and allow the other.
    const FakeAccount& account = AccountOf(uid);
    *section = account.openerGivesSection ? new FakeSection(uid->ab[0]) : nullptr;
    return account.openerResult;
  }
};

// Where the fake keeps its opener: in a 32-bit build the platform's place. A 64-bit build has no
// known place and must never look for one, so the fake still holds a working opener there, which
// a guess would find.
#if defined(_WIN64)
constexpr size_t kFakeOpenerOffset = 0x90;
#else
constexpr size_t kFakeOpenerOffset = kSectionOpenerOffset;
#endif

// Holds the opener pointer at byte kFakeOpenerOffset as the platform's object does, so its
// reference count comes after it rather than from FakeUnknown.
class FakeServiceAdmin : public IMsgServiceAdmin {
 public:
  FakeServiceAdmin() {
    ++world.objectsAlive;
    // Points into this same object, so the opener lasts only until the last Release of the service
    // administration. Code that borrowed it must be done with it by then.
    opener_ = world.serviceAdminHoldsOpener ? &openerObject_ : nullptr;
  }
  virtual ~FakeServiceAdmin() = default;

  // Where the opener pointer sits, counted from the interface pointer the caller holds.
  size_t OpenerOffset() const {
    return reinterpret_cast<const BYTE*>(&opener_) -
           reinterpret_cast<const BYTE*>(static_cast<const IMsgServiceAdmin*>(this));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return Unexpected("ServiceAdmin.QueryInterface");
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    Log("AddRef ServiceAdmin");
    return ++references_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    Log("Release ServiceAdmin");
    const ULONG left = --references_;
    if (left == 0) {
      --world.objectsAlive;
      delete this;
    }
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetMsgServiceTable(ULONG flags, IMAPITable** table) override {
    Log("ServiceAdmin.GetMsgServiceTable flags=" + Hex32(flags));
    *table = world.serviceTableGivesObject ? new FakeTable : nullptr;
    return world.serviceTableResult;
  }
  HRESULT STDMETHODCALLTYPE OpenProfileSection(MAPIUID* uid, const IID* interfaceId, ULONG flags,
                                               IProfSect** section) override {
    Log("ServiceAdmin.OpenProfileSection uid=" + UidText(uid) + " iid=" + (interfaceId ? "set" : "null") +
        " flags=" + Hex32(flags));
    const FakeAccount& account = AccountOf(uid);
    *section = account.forcedOpenGivesSection ? new FakeSection(uid->ab[0]) : nullptr;
    return account.forcedOpenResult;
  }
  FAKE_UNEXPECTED(GetLastError, HRESULT, ULONG, MAPIERROR**)
  FAKE_UNEXPECTED(CreateMsgService, LPSTR, LPSTR, ULONG_PTR, ULONG)
  FAKE_UNEXPECTED(DeleteMsgService, MAPIUID*)
  FAKE_UNEXPECTED(CopyMsgService, MAPIUID*, LPSTR, const IID*, const IID*, LPVOID, ULONG_PTR, ULONG)
  FAKE_UNEXPECTED(RenameMsgService, MAPIUID*, ULONG, LPSTR)
  FAKE_UNEXPECTED(ConfigureMsgService, MAPIUID*, ULONG_PTR, ULONG, ULONG, SPropValue*)
  FAKE_UNEXPECTED(MsgServiceTransportOrder, ULONG, MAPIUID*, ULONG)
  FAKE_UNEXPECTED(AdminProviders, MAPIUID*, ULONG, IProviderAdmin**)
  FAKE_UNEXPECTED(SetPrimaryIdentity, MAPIUID*, ULONG)
  FAKE_UNEXPECTED(GetProviderTable, ULONG, IMAPITable**)

 private:
  // FAKE_UNEXPECTED needs it, as this class does not derive from FakeUnknown.
  static std::string name() { return "ServiceAdmin"; }

  // Fills the object from its method table pointer up to the opener pointer's place.
  BYTE layout_[kFakeOpenerOffset - sizeof(void*)] = {};
  // Must directly follow layout_. In a 64-bit build the method table pointer takes 8 bytes and
  // layout_ 0x90 - 8 = 136, which puts this at byte 144, or 0x90. A member added before it would
  // move it.
  ISectionOpener* opener_ = nullptr;
  ULONG references_ = 1;
  FakeOpener openerObject_;
};

class FakeProfAdmin : public FakeUnknown<IProfAdmin> {
 public:
  FakeProfAdmin() : FakeUnknown("ProfAdmin") {}

  HRESULT STDMETHODCALLTYPE CopyProfile(LPSTR oldName, LPSTR oldPassword, LPSTR newName, ULONG_PTR uiParam,
                                        ULONG flags) override {
    world.copiedTo = newName == nullptr ? "" : newName;
    Log("ProfAdmin.CopyProfile old=" + Name(oldName) + " password=" + Name(oldPassword) +
        " ui=" + std::to_string(uiParam) + " flags=" + Hex32(flags));
    return world.copyProfileResult;
  }
  HRESULT STDMETHODCALLTYPE AdminServices(LPSTR profileName, LPSTR password, ULONG_PTR uiParam, ULONG flags,
                                          IMsgServiceAdmin** serviceAdmin) override {
    Log("ProfAdmin.AdminServices profile=" + Name(profileName) + " password=" + Name(password) +
        " ui=" + std::to_string(uiParam) + " flags=" + Hex32(flags));
    *serviceAdmin = world.adminServicesGivesObject ? new FakeServiceAdmin : nullptr;
    return world.adminServicesResult;
  }
  FAKE_UNEXPECTED(GetLastError, HRESULT, ULONG, MAPIERROR**)
  HRESULT STDMETHODCALLTYPE GetProfileTable(ULONG flags, IMAPITable** table) override {
    Log("ProfAdmin.GetProfileTable flags=" + Hex32(flags));
    *table = new FakeTable;
    return S_OK;
  }
  FAKE_UNEXPECTED(CreateProfile, LPSTR, LPSTR, ULONG_PTR, ULONG)
  FAKE_UNEXPECTED(DeleteProfile, LPSTR, ULONG)
  FAKE_UNEXPECTED(ChangeProfilePassword, LPSTR, LPSTR, LPSTR, ULONG)
  FAKE_UNEXPECTED(RenameProfile, LPSTR, LPSTR, LPSTR, ULONG_PTR, ULONG)
  FAKE_UNEXPECTED(SetDefaultProfile, LPSTR, ULONG)
};

// A copy of one row whose values end where the readable memory ends, and whose binary values'
// bytes do the same.
SRow GuardedRow(const FakeRow& values, RowSetStorage& storage) {
  // Pointers are replaced in this copy only, so the test's own rows stay as they were and can be
  // handed out again.
  FakeRow copy = values;
  for (SPropValue& value : copy) {
    // A binary value with a null pointer keeps its stated count, so a test can present that
    // combination. Strings keep the test's own pointer.
    if (PROP_TYPE(value.ulPropTag) == PT_BINARY && value.Value.bin.lpb != nullptr) {
      storage.guarded.push_back(GuardedCopy(value.Value.bin.lpb, value.Value.bin.cb));
      value.Value.bin.lpb = storage.guarded.back()->get();
    }
  }
  // Must come after the loop, because it copies the values with their new pointers.
  storage.guarded.push_back(GuardedCopy(copy.data(), copy.size() * sizeof(SPropValue)));
  SRow row{};
  row.cValues = static_cast<ULONG>(copy.size());
  row.lpProps = copy.empty() ? nullptr : reinterpret_cast<SPropValue*>(storage.guarded.back()->get());
  return row;
}

}  // namespace

FakeMessaging& Fake() { return world; }

void ResetFake() {
  // Clears the settings, the log and the counts together. An object released after this would
  // lower a count that no longer includes it.
  world = FakeMessaging{};
  rowSets.clear();
  // Frees what the test left unfreed, as the set is the only record of these arrays.
  for (const void* buffer : valueBuffers) delete[] static_cast<const SPropValue*>(buffer);
  valueBuffers.clear();
}

// Id 5 gives 05 A1 A2 and so on up to AF. Since no byte after the first is zero, a UID copied only
// in part does not match.
MAPIUID FakeUid(BYTE id) {
  MAPIUID uid{};
  uid.ab[0] = id;
  for (int i = 1; i < 16; ++i) uid.ab[i] = static_cast<BYTE>(0xA0 + i);
  return uid;
}

// The text is borrowed and must outlive every use of the value, including the rows made from it.
SPropValue StringValue(ULONG tag, const char* text) {
  SPropValue value{};
  value.ulPropTag = tag;
  value.Value.lpszA = const_cast<LPSTR>(text);
  return value;
}

// The count is taken as given and need not fit the bytes. For a row, that many bytes are read when
// the row is handed out, unless the pointer is null.
SPropValue BinaryValue(ULONG tag, ULONG count, BYTE* bytes) {
  SPropValue value{};
  value.ulPropTag = tag;
  value.Value.bin.cb = count;
  value.Value.bin.lpb = bytes;
  return value;
}

// Keeps the property's id and replaces its type, as MAPI does for a property it could not return:
// 0x66010003 becomes 0x6601000A.
SPropValue ErrorValue(ULONG tag, HRESULT error) {
  SPropValue value{};
  value.ulPropTag = CHANGE_PROP_TYPE(tag, PT_ERROR);
  value.Value.err = error;
  return value;
}

SPropValue LongValue(ULONG tag, LONG number) {
  SPropValue value{};
  value.ulPropTag = tag;
  value.Value.l = number;
  return value;
}

IMsgServiceAdmin* NewFakeServiceAdmin() { return new FakeServiceAdmin; }

// Tests can check with this that the compiler placed the opener pointer where the offset says;
// other results that depend on the opener mean little if it is false.
bool FakeServiceAdminLayoutMatches() {
  const UniqueInterface<FakeServiceAdmin> admin(new FakeServiceAdmin);
  return admin->OpenerOffset() == kFakeOpenerOffset;
}

extern "C" {

HRESULT STDAPICALLTYPE MAPIAdminProfiles(ULONG flags, IProfAdmin** profileAdmin) {
  Log("MAPIAdminProfiles flags=" + Hex32(flags));
  *profileAdmin = world.adminProfilesGivesObject ? new FakeProfAdmin : nullptr;
  return world.adminProfilesResult;
}

HRESULT STDAPICALLTYPE HrQueryAllRows(IMAPITable* table, SPropTagArray* columns, SRestriction* restriction,
                                      SSortOrderSet* sortOrder, LONG rowLimit, SRowSet** rows) {
  Log(std::string("HrQueryAllRows table=") + (table ? "set" : "null") + " columns=" + TagList(columns) +
      " restriction=" + (restriction ? "set" : "null") + " sort=" + (sortOrder ? "set" : "null") +
      " limit=" + std::to_string(rowLimit));
  *rows = nullptr;
  if (world.queryGivesRows) {
    auto storage = std::make_unique<RowSetStorage>();
    const size_t count = world.rows.size();
    // SRowSet declares a single row, so space for the rest is added after the header. With no rows
    // there is still room for one, which keeps a whole SRowSet inside the block.
    storage->block.resize(offsetof(SRowSet, aRow) + (count == 0 ? 1 : count) * sizeof(SRow));
    auto* rowSet = reinterpret_cast<SRowSet*>(storage->block.data());
    rowSet->cRows = static_cast<ULONG>(count);
    SRow* row = rowSet->aRow;
    for (size_t i = 0; i < count; ++i) row[i] = GuardedRow(world.rows[i], *storage);
    // Only the owning pointer moves; the block stays at its address, so rowSet remains valid for
    // the caller.
    rowSets[rowSet] = std::move(storage);
    ++world.buffersAllocated;
    *rows = rowSet;
  }
  return world.queryResult;
}

void STDAPICALLTYPE FreeProws(SRowSet* rows) {
  if (rows == nullptr) {
    Log("FreeProws null");
    return;
  }
  // The erase does the freeing as well. A second call with the same address finds nothing, is
  // logged as unknown and leaves the count alone.
  if (rowSets.erase(rows) == 0) {
    Log("FreeProws unknown");
    return;
  }
  Log("FreeProws rows");
  --world.buffersAllocated;
}

ULONG STDAPICALLTYPE MAPIFreeBuffer(LPVOID buffer) {
  if (buffer == nullptr) {
    Log("MAPIFreeBuffer null");
    return 0;
  }
  // Only arrays from GetProps are known here. A row set, or a row's values, passed to this
  // function is logged as unknown and not freed.
  if (valueBuffers.erase(buffer) == 0) {
    Log("MAPIFreeBuffer unknown");
    return 0;
  }
  Log("MAPIFreeBuffer values");
  delete[] static_cast<SPropValue*>(buffer);
  --world.buffersAllocated;
  return 0;
}

}  // extern "C"
