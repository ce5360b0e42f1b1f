// Drives simprovider.dll directly, as the tool's loader would: LoadLibrary and GetProcAddress of
// its decorated exports, then the objects it hands out. Each test loads a fresh copy of the
// module over a store of its own.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/unique_handle.h"
#include "messaging/constants.h"
#include "messaging/functions.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"
#include "messaging/unique_interface.h"
#include "testing/exported_owners.h"
#include "common/unique_library.h"
#include "tests/support/provider_fixture.h"

using nlohmann::json;

namespace {

// In the journal this code appears as 0x80070005, the number that the expected lines further down
// spell out.
constexpr HRESULT kNoAccess = MAPI_E_NO_ACCESS;
// The code that most of the store's faults are given as "0x80040111". The provider's own refusals
// in these tests use other codes, so a match shows that the injected fault was what answered. The
// cast is needed because the literal is unsigned and HRESULT is signed.
constexpr HRESULT kCustomError = static_cast<HRESULT>(0x80040111);
// The low 16 bits are the type and the high 16 the identifier: 0x6620 with type 0x001E, an 8-bit
// string. When the value is absent the provider answers with the same identifier under the error
// type, so this tag comes back as 0x6620000A.
constexpr ULONG kMarker = 0x6620001E;  // a string property the sample accounts carry

const char kUidA[] = "0102030405060708090A0B0C0D0E0F10";
const char kUidB[] = "A1A2A3A4A5A6A7A8A9AAABACADAEAFB0";

// Reads two digits for each byte, in the order they are written: "A1A2..." gives ab[0] = 0xA1 and
// ab[1] = 0xA2. Bytes that the text does not reach stay zero.
MAPIUID Uid(const std::string& hex) {
  MAPIUID uid{};
  // Both digits of a pair must exist: with 32 digits the last round has i = 15 and 31 < 32. An odd
  // digit at the end is left out instead of being read as a byte of its own.
  for (size_t i = 0; i < sizeof uid.ab && 2 * i + 1 < hex.size(); ++i) {
    uid.ab[i] = static_cast<BYTE>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  }
  return uid;
}

// Widens character by character without a code page, so it is meant for ASCII text such as the
// module's path.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A profile "Work" (the default) with two Exchange accounts, a personal folder service and a
// service with no columns at all, and a second profile "Home".
json SampleStore() {
  // Tests address this store by position, so the order is part of its meaning: profile 0 is Work
  // and 1 is Home; in Work, service 0 is Ann, 1 the personal folders, 2 Bob and 3 the empty one.
  // Section A holds the marker first and then the number 7. The raw string is cut open wherever a
  // UID constant is put in.
  return json::parse(std::string(R"({
    "profiles": [
      {"name": "Work", "default": true,
       "services": [
         {"serviceName": "MSEMS", "displayName": "Mailbox - Ann", "sectionUid": ")") +
                     kUidA + R"("},
         {"serviceName": "MSPST MS", "displayName": "Personal Folders"},
         {"serviceName": "MSEMS", "displayName": "Mailbox - Bob", "sectionUid": ")" +
                     kUidB + R"("},
         {}
       ],
       "sections": {
         ")" + kUidA +
                     R"(": {"properties": [{"tag": "0x6620001E", "value": "ann"},
                                             {"tag": "0x66210003", "value": 7}]},
         ")" + kUidB +
                     R"(": {"properties": [{"tag": "0x6620001E", "value": "bob"}]}
       }},
      {"name": "Home", "services": [{"serviceName": "MSEMS"}]}
    ]})");
}

// The default-profile query: name and default flag, restricted to PR_DEFAULT_PROFILE == TRUE.
struct DefaultQuery {
  // The order asked for is the order of the values in a row: lpProps[0] is the name and lpProps[1]
  // the default flag.
  SizedSPropTagArray<2> columns{2, {PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}};
  SPropValue value{};
  SRestriction restriction{};
  // The restriction points at the member `value` of the same object. A copied or moved query would
  // still point into the one it came from, so a query has to stay in place until the call that
  // uses it is done.
  DefaultQuery() {
    value.ulPropTag = PR_DEFAULT_PROFILE;
    value.Value.b = 1;
    restriction.rt = RES_PROPERTY;
    restriction.res.resProperty = {RELOP_EQ, PR_DEFAULT_PROFILE, &value};
  }
};

// Holds one loaded copy of the provider and the addresses of its exports. Start() is the usual way
// in: it writes the store, loads the module and initialises it; tests that expect initialisation
// to fail call Load() and initialize_ themselves. The addresses belong to the loaded module, so
// after Unload() nothing may be called through them until Load() has filled them again.
class SimulatedProvider : public ProviderFixture {
 protected:
  // The module goes before the base fixture cleans up, since unloading still adds a journal line
  // and can write the store, and the paths of both come from the base fixture.
  void TearDown() override {
    module_.reset();
    ProviderFixture::TearDown();
  }

  // Can be called again after Unload(), as the tests that loop over cases do: every slot is then
  // filled from the new module. A failed ASSERT leaves just this function, which is why callers
  // wrap it in ASSERT_NO_FATAL_FAILURE.
  void Load() {
    module_ = UniqueLibrary(LoadLibraryW(Wide(ProviderPath()).c_str()));
    ASSERT_TRUE(module_) << "cannot load " << ProviderPath();
    // The number after @ is the size of the arguments in bytes under the 32-bit stdcall
    // convention. HrQueryAllRows takes six arguments of four bytes, hence @24; MAPIUninitialize
    // takes none, hence @0. A changed parameter list therefore means a changed name here.
    Resolve(&initialize_, "MAPIInitialize@4");
    Resolve(&uninitialize_, "MAPIUninitialize@0");
    Resolve(&adminProfiles_, "MAPIAdminProfiles@8");
    Resolve(&queryAllRows_, "HrQueryAllRows@24");
    Resolve(&freeProws_, "FreeProws@4");
    Resolve(&freeBuffer_, "MAPIFreeBuffer@4");
    Resolve(&allocateBuffer_, "MAPIAllocateBuffer@8");
    Resolve(&allocateMore_, "MAPIAllocateMore@12");
  }

  // Writes the store, loads the module and initialises it.
  void Start(const json& store) {
    // The store must be on disk before initialize_ runs, because that call reads and checks it: a
    // store with an error in it makes MAPIInitialize fail, not the loading of the module.
    WriteStore(store);
    // Without the wrapper a failed load would be recorded and the next line would still run,
    // calling through a null pointer.
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_EQ(initialize_(nullptr), S_OK);
  }

  // Unloads the module, so that its last journal line is written.
  void Unload() { module_.reset(); }

  // The profile table's rows under the default-profile query. Members go out in reverse order:
  // the rows are freed before the table is released, the table before the administration object.
  struct DefaultRows {
    UniqueInterface<IProfAdmin> admin;
    UniqueInterface<IMAPITable> table;
    DefaultQuery query;
    ExportedRowSet rows;
  };

  // Fills a struct of the caller's instead of returning one, because ASSERT_ macros work only in
  // functions that return void. It also keeps the query at one address, which its restriction
  // relies on.
  void QueryDefaultRows(DefaultRows& out) {
    out.admin = ProfAdmin();
    ASSERT_EQ(out.admin->GetProfileTable(0, out.table.Out()), S_OK);
    // The freeing function is stored beside the pointer, since its address is known only once the
    // module is loaded. Rows must go back through FreeProws of the same module that made them.
    out.rows = ExportedRowSet({{}, freeProws_});
    // Null for the sort order and 0 for the row limit: rows come in store order, as many as match.
    ASSERT_EQ(queryAllRows_(out.table.get(), out.query.columns.get(), &out.query.restriction, nullptr, 0,
                            out.rows.Out()),
              S_OK);
  }

  // Uses EXPECT because a function with a result cannot use ASSERT. When the call fails the
  // failure is recorded and the caller gets an empty pointer.
  UniqueInterface<IProfAdmin> ProfAdmin() {
    UniqueInterface<IProfAdmin> admin;
    EXPECT_EQ(adminProfiles_(0, admin.Out()), S_OK);
    return admin;
  }

  // The const_cast is there because the interface declares the name as a writable string. As in
  // ProfAdmin(), a failure is recorded and an empty pointer comes back, so a test that expects a
  // failure or a missing object calls AdminServices itself.
  UniqueInterface<IMsgServiceAdmin> ServiceAdmin(IProfAdmin* profAdmin, const char* profile) {
    UniqueInterface<IMsgServiceAdmin> admin;
    EXPECT_EQ(profAdmin->AdminServices(const_cast<LPSTR>(profile), nullptr, 0, 0, admin.Out()), S_OK);
    return admin;
  }

  // Tests that want a refusal pass its code as `expected`; the returned pointer is then empty
  // unless the provider handed out a section in spite of the failure. A section that did come is
  // released when the result goes out of scope.
  UniqueInterface<IProfSect> OpenSection(IMsgServiceAdmin* admin, const char* uidHex, ULONG flags,
                                         HRESULT expected = S_OK) {
    UniqueInterface<IProfSect> section;
    MAPIUID uid = Uid(uidHex);
    EXPECT_EQ(admin->OpenProfileSection(&uid, nullptr, flags, section.Out()), expected);
    return section;
  }

  // The section's value for one tag, through GetProps; the array is freed by the caller's
  // check function returning.
  void WithProp(IProfSect* section, ULONG tag,
                const std::function<void(HRESULT, ULONG, SPropValue*)>& check) {
    SizedSPropTagArray<1> tags{1, {tag}};
    ULONG count = 0;
    ExportedBuffer<SPropValue> values({{}, freeBuffer_});
    // The result is handed on unchecked, because warnings and failures are just what some checks
    // look for. A check must be ready for a null array with a count of 0, as in the "errors
    // returned without an array" case.
    HRESULT hr = section->GetProps(tags.get(), 0, &count, values.Out());
    check(hr, count, values.get());
  }

  std::vector<std::string> Lines() const { return JournalLines(); }

  UniqueLibrary module_;
  // Taking the type from the declared function gives the slot its exact parameters and calling
  // convention. The operand of decltype is not evaluated, so this line makes no use of a linked
  // MAPI function; the address comes from GetProcAddress.
  decltype(&MAPIInitialize) initialize_ = nullptr;
  decltype(&MAPIUninitialize) uninitialize_ = nullptr;
  decltype(&MAPIAdminProfiles) adminProfiles_ = nullptr;
  decltype(&HrQueryAllRows) queryAllRows_ = nullptr;
  decltype(&FreeProws) freeProws_ = nullptr;
  decltype(&MAPIFreeBuffer) freeBuffer_ = nullptr;
  decltype(&MAPIAllocateBuffer) allocateBuffer_ = nullptr;
  decltype(&MAPIAllocateMore) allocateMore_ = nullptr;

 private:
  template <class F>
  // `name` is the decorated 32-bit export name; the 64-bit build exports the bare name.
  void Resolve(F* slot, const char* name) {
#if defined(_WIN64)
    // "MAPIInitialize@4" becomes "MAPIInitialize". A name without @ would stay whole, since find()
    // then gives npos.
    const std::string key = std::string(name).substr(0, std::string(name).find('@'));
#else
    const std::string key = name;
#endif
    *slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_.get(), key.c_str())));
    // A missing export ends this call alone; Load() goes on to the next name, so one run reports
    // all the names that are missing.
    ASSERT_NE(*slot, nullptr) << "no export " << key;
  }
};

// --- Profile table ------------------------------------------------------------------------------

// The platform's export names: decorated in a 32-bit module, bare in a 64-bit one (Load()
// resolves all eight under this build's names).
TEST_F(SimulatedProvider, ExportsThePlatformsNames) {
  ASSERT_NO_FATAL_FAILURE(Load());
#if defined(_WIN64)
  // A 64-bit module has no stdcall decoration, so a caller that asks for the 32-bit spelling has
  // to get null here.
  EXPECT_EQ(GetProcAddress(module_.get(), "MAPIInitialize@4"), nullptr) << "decorated names are not exported";
#else
  EXPECT_EQ(GetProcAddress(module_.get(), "MAPIInitialize"), nullptr) << "undecorated names are not exported";
#endif
}

// Follows one query from start to stop and compares the complete journal, so an extra call, a
// missing release or another order of releases fails the test.
TEST_F(SimulatedProvider, ProfileTableRestrictedToTheDefaultProfile) {
  Start(SampleStore());
  {
    // Lives in a block of its own so that the rows, the table and the administration object are
    // given back before uninitialize_ counts what is left.
    DefaultRows queried;
    ASSERT_NO_FATAL_FAILURE(QueryDefaultRows(queried));
    const ExportedRowSet& rows = queried.rows;
    ASSERT_NE(rows.get(), nullptr);
    ASSERT_EQ(rows->cRows, 1u);
    ASSERT_EQ(rows->aRow[0].cValues, 2u);
    EXPECT_EQ(rows->aRow[0].lpProps[0].ulPropTag, PR_DISPLAY_NAME_A);
    EXPECT_STREQ(rows->aRow[0].lpProps[0].Value.lpszA, "Work");
    EXPECT_EQ(rows->aRow[0].lpProps[1].ulPropTag, PR_DEFAULT_PROFILE);
    EXPECT_EQ(rows->aRow[0].lpProps[1].Value.b, 1);
  }
  uninitialize_();
  // Objects share one run of numbers whatever their type (administration object #1, table #2),
  // while buffers are counted apart and start at buffer#1. In the tags, 0x3001001E is the name and
  // 0x3D04000B the default flag.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "MAPIInitialize init=null -> 0x00000000",
                         "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#1",
                         "IProfAdmin::GetProfileTable #1 flags=0x00000000 -> 0x00000000 out=IMAPITable#2",
                         "HrQueryAllRows table=IMAPITable#2 columns=0x3001001E,0x3D04000B "
                         "restriction=property(eq,0x3D04000B,0x3D04000B=1) sort=null max=0 -> 0x00000000 "
                         "rows=1 out=buffer#1",
                         "FreeProws buffer#1 rows=1",
                         "IMAPITable::Release #2 refs=0",
                         "IProfAdmin::Release #1 refs=0",
                         "MAPIUninitialize alive=0 buffers=0",
                     }));
  EXPECT_TRUE(NothingLeftAlive());
}

struct DefaultFlagCase {
  const char* name;
  json profiles;
  std::vector<std::string> defaults;  // names in the restricted rows
};

// GoogleTest finds this overload by the type of the parameter and uses it in its messages. Without
// it the struct would be shown as raw bytes.
void PrintTo(const DefaultFlagCase& c, std::ostream* os) { *os << c.profiles.dump(); }

class ProfileTableRowsByDefaultFlag : public SimulatedProvider,
                                      public ::testing::WithParamInterface<DefaultFlagCase> {};

TEST_P(ProfileTableRowsByDefaultFlag, AreTheFlaggedProfiles) {
  ASSERT_NO_FATAL_FAILURE(Start(json{{"profiles", GetParam().profiles}}));
  {
    DefaultRows queried;
    ASSERT_NO_FATAL_FAILURE(QueryDefaultRows(queried));
    const ExportedRowSet& rows = queried.rows;
    std::vector<std::string> names;
    // Reads the string without looking at the tag first, which holds because every profile in the
    // cases below has a name. A profile without one would carry an error code in this place.
    for (ULONG i = 0; i < rows->cRows; ++i) names.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
    EXPECT_EQ(names, GetParam().defaults);
  }
  uninitialize_();
  EXPECT_TRUE(NothingLeftAlive());
}

// The rows are all the flagged profiles, so two flags give two rows and no flag gives an empty
// set, not a failure. An empty name is still a string. The last case shows the conversion to 8-bit
// text: a code point up to 0xFF becomes the byte of the same number, so U+00E9 is 0xE9 and U+0080
// is 0x80. The names given by the lambda must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    SimulatedProvider, ProfileTableRowsByDefaultFlag,
    ::testing::Values(
        DefaultFlagCase{"NoneAtAll", json::array(), {}},
        DefaultFlagCase{
            "NoneFlagged", json::parse(R"([{"name": "A"}, {"name": "B", "default": false}])"), {}},
        DefaultFlagCase{"TwoFlagged",
                        json::parse(R"([{"name": "A", "default": true}, {"name": "B", "default": true}])"),
                        {"A", "B"}},
        DefaultFlagCase{"OneOfThree",
                        json::parse(R"([{"name": "A"}, {"name": "B", "default": true}, {"name": "C"}])"),
                        {"B"}},
        DefaultFlagCase{"EmptyName", json::parse(R"([{"name": "", "default": true}])"), {""}},
        DefaultFlagCase{"AnsiBytes",
                        json::parse(R"([{"name": "Caf\u00e9 \u0080\u00ff", "default": true}])"),
                        {"Caf\xE9 \x80\xFF"}}),
    [](const ::testing::TestParamInfo<DefaultFlagCase>& info) { return std::string(info.param.name); });

TEST_F(SimulatedProvider, AbsentColumnsComeBackAsErrorsInTheOrderAsked) {
  Start(SampleStore());
  auto admin = ProfAdmin();
  UniqueInterface<IMAPITable> table;
  ASSERT_EQ(admin->GetProfileTable(0, table.Out()), S_OK);
  // The flag is asked for before the name and an unknown binary column stands between them, so a
  // table that answered in its own order or left out the absent column would fail the checks
  // below.
  SizedSPropTagArray<3> columns{3, {PR_DEFAULT_PROFILE, 0x66660102, PR_DISPLAY_NAME_A}};
  ExportedRowSet rows({{}, freeProws_});
  ASSERT_EQ(queryAllRows_(table.get(), columns.get(), nullptr, nullptr, 0, rows.Out()), S_OK);
  ASSERT_EQ(rows->cRows, 2u) << "no restriction: every profile";
  // Row 1 is Home, which has no "default" key in the store. The flag still comes back as a value,
  // 0, and not as an error.
  const SPropValue* home = rows->aRow[1].lpProps;
  EXPECT_EQ(home[0].ulPropTag, PR_DEFAULT_PROFILE);
  EXPECT_EQ(home[0].Value.b, 0);
  // The identifier 0x6666 is kept and the type 0x0102 is replaced by 0x000A, the error type; the
  // code then stands in Value.err.
  EXPECT_EQ(home[1].ulPropTag, 0x6666000Au);
  EXPECT_EQ(home[1].Value.err, MAPI_E_NOT_FOUND);
  EXPECT_STREQ(home[2].Value.lpszA, "Home");
}

// A name that is absent differs from one that is empty: it gives 0x3001000A in place of
// 0x3001001E. The profile is still found, since the restriction looks at the flag alone.
TEST_F(SimulatedProvider, ANamelessProfileHasAnErrorForItsNameColumn) {
  Start(json::parse(R"({"profiles": [{"default": true}]})"));
  DefaultRows queried;
  ASSERT_NO_FATAL_FAILURE(QueryDefaultRows(queried));
  const ExportedRowSet& rows = queried.rows;
  ASSERT_EQ(rows->cRows, 1u);
  EXPECT_EQ(rows->aRow[0].lpProps[0].ulPropTag, 0x3001000Au);
  EXPECT_EQ(rows->aRow[0].lpProps[1].ulPropTag, PR_DEFAULT_PROFILE);
}

TEST_F(SimulatedProvider, RestrictionsOverTheProfileTable) {
  Start(json::parse(R"({"profiles": [{"name": "A", "default": true}, {"name": "B"}, {"name": "C"}]})"));
  auto admin = ProfAdmin();
  UniqueInterface<IMAPITable> table;
  ASSERT_EQ(admin->GetProfileTable(0, table.Out()), S_OK);
  SPropValue isTrue{PR_DEFAULT_PROFILE, 0, {}};
  isTrue.Value.b = 1;
  SPropValue nameB{PR_DISPLAY_NAME_A, 0, {}};
  nameB.Value.lpszA = const_cast<LPSTR>("B");
  SRestriction isDefault{RES_PROPERTY, {}};
  isDefault.res.resProperty = {RELOP_EQ, PR_DEFAULT_PROFILE, &isTrue};
  // Greater than or equal to "B" by string order: of A, B and C it keeps B and C.
  SRestriction afterB{RES_PROPERTY, {}};
  afterB.res.resProperty = {RELOP_GE, PR_DISPLAY_NAME_A, &nameB};
  // The array copies both restrictions, but the copies still point at isTrue and nameB, so those
  // must outlive the queries. With A flagged as the default, the first part gives {A} and the
  // second {B, C}: "or" is all three names, "and" is none.
  SRestriction parts[2] = {isDefault, afterB};
  SRestriction either{RES_OR, {}};
  either.res.resOr = {2, parts};
  SRestriction both{RES_AND, {}};
  both.res.resAnd = {2, parts};
  SRestriction notDefault{RES_NOT, {}};
  notDefault.res.resNot = {0, &isDefault};
  SRestriction exists{8 /* RES_EXIST */, {}};
  exists.res.resExist = {0, 0x66660003, 0};
  // Left empty on purpose: this kind of restriction is refused with a failure code, and no rows
  // come back.
  SRestriction content{RES_CONTENT, {}};
  struct Case {
    const char* name;
    SRestriction* restriction;
    HRESULT result;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"or", &either, S_OK, {"A", "B", "C"}},
      {"and", &both, S_OK, {}},
      {"not", &notDefault, S_OK, {"B", "C"}},
      {"string order", &afterB, S_OK, {"B", "C"}},
      {"a column no row has", &exists, S_OK, {}},
      {"content restriction", &content, static_cast<HRESULT>(0x80040117), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExportedRowSet rows({{}, freeProws_});
    // With null for the columns the table's own set is given, in which the name comes first; the
    // loop below relies on that. One table serves all the cases, so a restriction from one query
    // must not linger in the next.
    EXPECT_EQ(queryAllRows_(table.get(), nullptr, c.restriction, nullptr, 0, rows.Out()), c.result);
    std::vector<std::string> names;
    // The test for null covers the refused restriction, after which there is no row set to count.
    for (ULONG i = 0; rows.get() && i < rows->cRows; ++i)
      names.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(SimulatedProvider, QueryRefusesARowLimitBelowTheRowCountAndForeignTables) {
  Start(SampleStore());
  auto admin = ProfAdmin();
  UniqueInterface<IMAPITable> table;
  ASSERT_EQ(admin->GetProfileTable(0, table.Out()), S_OK);
  {
    ExportedRowSet rows({{}, freeProws_});
    // Work and Home make two rows, so a limit of 1 is exceeded. The call fails and gives nothing,
    // instead of a set cut short that a caller could take for the whole table.
    EXPECT_EQ(queryAllRows_(table.get(), nullptr, nullptr, nullptr, 1, rows.Out()),
              static_cast<HRESULT>(0x80040403));
    EXPECT_EQ(rows.get(), nullptr);
  }
  {
    ExportedRowSet rows({{}, freeProws_});
    // A live object of the provider, but not a table. The call has to tell the two apart by
    // itself, since the cast has removed the type.
    EXPECT_EQ(
        queryAllRows_(reinterpret_cast<IMAPITable*>(admin.get()), nullptr, nullptr, nullptr, 0, rows.Out()),
        MAPI_E_INVALID_PARAMETER);
  }
}

// --- Message services and sections ------------------------------------------------------------

TEST_F(SimulatedProvider, ServiceTableGivesTheThreeColumnsOrErrors) {
  json store = SampleStore();
  // Becomes row 4. Its UID has two bytes instead of sixteen, which the store accepts for a
  // service, although the key of a section must have the full 32 digits.
  store["profiles"][0]["services"].push_back({{"serviceName", "MSEMS"}, {"sectionUid", "0A0B"}});
  Start(store);
  auto admin = ProfAdmin();
  auto services = ServiceAdmin(admin.get(), "work");  // names match without regard to case
  UniqueInterface<IMAPITable> table;
  ASSERT_EQ(services->GetMsgServiceTable(0, table.Out()), S_OK);
  SizedSPropTagArray<3> columns{3, {PR_SERVICE_NAME_A, PR_DISPLAY_NAME_A, PR_EMSMDB_SECTION_UID}};
  ExportedRowSet rows({{}, freeProws_});
  ASSERT_EQ(queryAllRows_(table.get(), columns.get(), nullptr, nullptr, 0, rows.Out()), S_OK);
  ASSERT_EQ(rows->cRows, 5u);
  const SPropValue* ann = rows->aRow[0].lpProps;
  EXPECT_STREQ(ann[0].Value.lpszA, "MSEMS");
  EXPECT_STREQ(ann[1].Value.lpszA, "Mailbox - Ann");
  ASSERT_EQ(ann[2].ulPropTag, PR_EMSMDB_SECTION_UID);
  MAPIUID a = Uid(kUidA);
  ASSERT_EQ(ann[2].Value.bin.cb, 16u);
  EXPECT_EQ(std::memcmp(ann[2].Value.bin.lpb, a.ab, 16), 0);
  const SPropValue* pst = rows->aRow[1].lpProps;
  EXPECT_STREQ(pst[0].Value.lpszA, "MSPST MS");
  EXPECT_EQ(pst[2].ulPropTag, 0x3D15000Au);
  // Row 3 is the service with no columns: each of the three answers is the identifier asked for
  // under the error type, and the row itself is not dropped.
  const SPropValue* bare = rows->aRow[3].lpProps;
  EXPECT_EQ(bare[0].ulPropTag, 0x3D09000Au);
  EXPECT_EQ(bare[1].ulPropTag, 0x3001000Au);
  EXPECT_EQ(bare[2].ulPropTag, 0x3D15000Au);
  const SPropValue* shortUid = rows->aRow[4].lpProps;
  // The count gives the true length of "0A0B", two bytes, even though sixteen bytes can be read
  // behind it.
  ASSERT_EQ(shortUid[2].Value.bin.cb, 2u);
  const BYTE padded[16] = {0x0A, 0x0B};  // read as a full UID, it stays inside the block
  EXPECT_EQ(std::memcmp(shortUid[2].Value.bin.lpb, padded, 16), 0);
}

TEST_F(SimulatedProvider, AdminServicesOfAnUnknownProfileFails) {
  Start(SampleStore());
  auto admin = ProfAdmin();
  UniqueInterface<IMsgServiceAdmin> services;
  EXPECT_EQ(admin->AdminServices(const_cast<LPSTR>("Nobody"), nullptr, 0, 0, services.Out()),
            MAPI_E_NOT_FOUND);
  EXPECT_FALSE(services);
}

TEST_F(SimulatedProvider, OpenerAtByte0x48OpensWhatForcedAccessRefuses) {
  json store = SampleStore();
  // Set on section A alone, so section B still opens with forced access below.
  store["profiles"][0]["sections"][kUidA]["refuseForceAccess"] = true;
  Start(store);
  {
    auto admin = ProfAdmin();
    auto services = ServiceAdmin(admin.get(), "Work");
    OpenSection(services.get(), kUidA, MAPI_MODIFY | MAPI_FORCE_ACCESS, kNoAccess);
    EXPECT_TRUE(OpenSection(services.get(), kUidA, MAPI_MODIFY)) << "refused only with forced access";
    EXPECT_TRUE(OpenSection(services.get(), kUidB, MAPI_MODIFY | MAPI_FORCE_ACCESS));

    // The cast to BYTE* makes 0x48 a distance in bytes. What is read there is a pointer that the
    // administration object keeps for itself: it is not released here, and it is used only while
    // `services` is alive.
    auto* opener = *reinterpret_cast<ISectionOpener**>(reinterpret_cast<BYTE*>(services.get()) + 0x48);
    ASSERT_NE(opener, nullptr);
    MAPIUID uid = Uid(kUidA);
    UniqueInterface<IProfSect> section;
    ASSERT_EQ(opener->OpenSection(&uid, MAPI_MODIFY, section.Out()), S_OK);
    WithProp(section.get(), kMarker, [](HRESULT hr, ULONG count, SPropValue* v) {
      ASSERT_EQ(hr, S_OK);
      ASSERT_EQ(count, 1u);
      EXPECT_STREQ(v[0].Value.lpszA, "ann");
    });
  }
  uninitialize_();
  std::vector<std::string> opens = Only(Lines(), {"IMsgServiceAdmin::OpenProfileSection"});
  // One refused and two granted. Opening through the opener is journalled under its own name and
  // does not add to this count.
  ASSERT_EQ(opens.size(), 3u);
  // 0x00080001 is MAPI_FORCE_ACCESS (0x00080000) together with MAPI_MODIFY (0x00000001).
  EXPECT_EQ(opens[0], std::string("IMsgServiceAdmin::OpenProfileSection #2 uid=") + kUidA +
                          " interface=null flags=0x00080001 -> 0x80070005 out=null");
  // The opener is journalled under the number of its owner, #2. Its section is #5 because the two
  // sections opened before it took #3 and #4, while the refused attempt made no object and used up
  // no number.
  EXPECT_EQ(Only(Lines(), {"ISectionOpener::OpenSection"}),
            std::vector<std::string>{std::string("ISectionOpener::OpenSection #2 uid=") + kUidA +
                                     " flags=0x00000001 -> 0x00000000 out=IProfSect#5"});
  EXPECT_TRUE(NothingLeftAlive());
}

TEST_F(SimulatedProvider, ProfileWideRefusalAndAProfileWithoutOpener) {
  json store = SampleStore();
  // Set on the profile, the refusal covers section B too, which carries no mark of its own.
  store["profiles"][0]["refuseForceAccess"] = true;
  store["profiles"][1]["sectionOpener"] = false;
  Start(store);
  auto admin = ProfAdmin();
  auto work = ServiceAdmin(admin.get(), "Work");
  OpenSection(work.get(), kUidB, MAPI_MODIFY | MAPI_FORCE_ACCESS, kNoAccess);
  auto home = ServiceAdmin(admin.get(), "Home");
  // A profile can be told to have no opener. The place at 0x48 is still there and holds null, so a
  // caller has to test the pointer before using it.
  EXPECT_EQ(*reinterpret_cast<ISectionOpener**>(reinterpret_cast<BYTE*>(home.get()) + 0x48), nullptr);
}

// Opening a section that the store does not hold succeeds, so a good result from the open does not
// prove that the account has one. The absence shows when a property is read: a warning, and an
// error value in the property's place.
TEST_F(SimulatedProvider, UnknownSectionOpensEmpty) {
  Start(SampleStore());
  auto admin = ProfAdmin();
  auto services = ServiceAdmin(admin.get(), "Work");
  auto section = OpenSection(services.get(), "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", MAPI_MODIFY);
  ASSERT_TRUE(section);
  WithProp(section.get(), kMarker, [](HRESULT hr, ULONG count, SPropValue* v) {
    EXPECT_EQ(hr, MAPI_W_ERRORS_RETURNED);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(v[0].ulPropTag, 0x6620000Au);
    EXPECT_EQ(v[0].Value.err, MAPI_E_NOT_FOUND);
  });
}

// --- Typed values -------------------------------------------------------------------------------

struct ValueCase {
  const char* tag;
  json value;  // null: no "value" key
  std::function<void(const SPropValue&)> check;
};

TEST_F(SimulatedProvider, GetPropsGivesEveryTypeItsValue) {
  // The 32 digits are the bytes in memory order. Data1 to Data3 are little-endian, so "00112233"
  // reads as 0x33221100 and "4455" as 0x5544, while the last eight bytes keep their order.
  const GUID guid = {0x33221100, 0x5544, 0x7766, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
  // The low half of each tag picks the type and the identifiers differ, so all the cases fit in
  // one section. Several pin down a choice: 4294967295 is taken for a 32-bit number and reads back
  // as -1, the boolean 2 stays 2, and 64-bit numbers may be text or numbers. Types without a
  // value, a type the provider does not know and a multi-valued boolean read back as zero. The bit
  // 0x1000 in the type means an array.
  const std::vector<ValueCase> cases = {
      {"0x66000002", -1, [](const SPropValue& v) { EXPECT_EQ(v.Value.i, -1); }},
      {"0x66010003", 255, [](const SPropValue& v) { EXPECT_EQ(v.Value.l, 255); }},
      {"0x66020003", 4294967295u, [](const SPropValue& v) { EXPECT_EQ(v.Value.l, -1); }},
      {"0x66030004", 1.5, [](const SPropValue& v) { EXPECT_EQ(v.Value.flt, 1.5f); }},
      {"0x66040005", -2.25, [](const SPropValue& v) { EXPECT_EQ(v.Value.dbl, -2.25); }},
      {"0x66050006", "-1",
       [](const SPropValue& v) {
         // -1 as one 64-bit number is all ones, so the unsigned low half is 0xFFFFFFFF and the
         // signed high half is -1.
         EXPECT_EQ(v.Value.cur.Lo, 0xFFFFFFFFu);
         EXPECT_EQ(v.Value.cur.Hi, -1);
       }},
      {"0x66060007", 3.5, [](const SPropValue& v) { EXPECT_EQ(v.Value.at, 3.5); }},
      {"0x6607000A", "0x80040111", [](const SPropValue& v) { EXPECT_EQ(v.Value.err, kCustomError); }},
      {"0x6608000B", 2, [](const SPropValue& v) { EXPECT_EQ(v.Value.b, 2); }},
      {"0x6609000B", true, [](const SPropValue& v) { EXPECT_EQ(v.Value.b, 1); }},
      {"0x660A000D", nullptr, [](const SPropValue& v) { EXPECT_EQ(v.Value.li.QuadPart, 0); }},
      {"0x660B0014", "-9223372036854775808",
       [](const SPropValue& v) { EXPECT_EQ(v.Value.li.QuadPart, INT64_MIN); }},
      {"0x660C0014", "1",
       [](const SPropValue& v) {
         EXPECT_EQ(v.Value.li.LowPart, 1u);
         EXPECT_EQ(v.Value.li.HighPart, 0);
       }},
      {"0x660D001E", "Caf\u00e9", [](const SPropValue& v) { EXPECT_STREQ(v.Value.lpszA, "Caf\xE9"); }},
      {"0x660E001E", "", [](const SPropValue& v) { EXPECT_STREQ(v.Value.lpszA, ""); }},
      {"0x660F001F", "Gr\u00fc\u00dfe \u20ac",
       [](const SPropValue& v) { EXPECT_EQ(std::wstring(v.Value.lpszW), L"Gr\u00fc\u00dfe \u20ac"); }},
      {"0x66100102", "0001ff",
       [](const SPropValue& v) {
         ASSERT_EQ(v.Value.bin.cb, 3u);
         EXPECT_EQ(v.Value.bin.lpb[2], 0xFF);
       }},
      {"0x66110102", "", [](const SPropValue& v) { EXPECT_EQ(v.Value.bin.cb, 0u); }},
      {"0x66120040", "130000000000000000",
       [](const SPropValue& v) {
         // A FILETIME is two 32-bit halves; they are joined here to compare with the number the
         // store gives as text.
         ULARGE_INTEGER t{{v.Value.ft.dwLowDateTime, v.Value.ft.dwHighDateTime}};
         EXPECT_EQ(t.QuadPart, 130000000000000000ull);
       }},
      {"0x66130048", "00112233445566778899AABBCCDDEEFF",
       [&](const SPropValue& v) {
         ASSERT_NE(v.Value.lpguid, nullptr);
         EXPECT_TRUE(IsEqualGUID(*v.Value.lpguid, guid));
       }},
      {"0x66140001", nullptr, [](const SPropValue& v) { EXPECT_EQ(v.Value.li.QuadPart, 0); }},
      {"0x66150000", nullptr, [](const SPropValue& v) { EXPECT_EQ(v.Value.li.QuadPart, 0); }},
      {"0x66160099", nullptr, [](const SPropValue& v) { EXPECT_EQ(v.Value.li.QuadPart, 0); }},
      {"0x6617101E",
       {"a", "\u00ff"},
       [](const SPropValue& v) {
         ASSERT_EQ(v.Value.MVszA.cValues, 2u);
         EXPECT_STREQ(v.Value.MVszA.lppszA[0], "a");
         EXPECT_STREQ(v.Value.MVszA.lppszA[1], "\xFF");
       }},
      {"0x66181003",
       {1, -2, 3},
       [](const SPropValue& v) {
         ASSERT_EQ(v.Value.MVl.cValues, 3u);
         EXPECT_EQ(v.Value.MVl.lpl[1], -2);
       }},
      {"0x66191102",
       {"01", "0203"},
       [](const SPropValue& v) {
         ASSERT_EQ(v.Value.MVbin.cValues, 2u);
         EXPECT_EQ(v.Value.MVbin.lpbin[1].cb, 2u);
         EXPECT_EQ(v.Value.MVbin.lpbin[1].lpb[1], 3);
       }},
      {"0x661A101F",
       {"x"},
       [](const SPropValue& v) { EXPECT_EQ(std::wstring(v.Value.MVszW.lppszW[0]), L"x"); }},
      {"0x661B1014", {"5", 6}, [](const SPropValue& v) { EXPECT_EQ(v.Value.MVli.lpli[1].QuadPart, 6); }},
      {"0x661C1002", {-1, 2}, [](const SPropValue& v) { EXPECT_EQ(v.Value.MVi.lpi[0], -1); }},
      {"0x661D1048",
       {"00112233445566778899AABBCCDDEEFF"},
       [&](const SPropValue& v) { EXPECT_TRUE(IsEqualGUID(v.Value.MVguid.lpguid[0], guid)); }},
      {"0x661E1005", json::array(), [](const SPropValue& v) { EXPECT_EQ(v.Value.MVdbl.cValues, 0u); }},
      {"0x661F100B", nullptr, [](const SPropValue& v) { EXPECT_EQ(v.Value.li.QuadPart, 0); }},
  };
  json properties = json::array();
  for (const auto& c : cases) {
    json p = {{"tag", c.tag}};
    // Leaves the key out altogether, because the types without a value refuse a store that gives
    // them one.
    if (!c.value.is_null()) p["value"] = c.value;
    properties.push_back(p);
  }
  json store = SampleStore();
  store["profiles"][0]["sections"][kUidA]["properties"] = properties;
  Start(store);
  {
    auto admin = ProfAdmin();
    auto services = ServiceAdmin(admin.get(), "Work");
    auto section = OpenSection(services.get(), kUidA, MAPI_MODIFY);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.tag);
      ULONG tag = std::stoul(c.tag, nullptr, 16);
      WithProp(section.get(), tag, [&](HRESULT hr, ULONG count, SPropValue* v) {
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(count, 1u);
        if (count != 1u) return;
        EXPECT_EQ(v[0].ulPropTag, tag);
        // The check reads the union member that belongs to the expected tag. Under another tag the
        // same bytes could be an error code taken for a pointer, so the check is skipped and the
        // line above has already recorded the failure.
        if (v[0].ulPropTag == tag) c.check(v[0]);
      });
    }
  }
  uninitialize_();
  EXPECT_TRUE(NothingLeftAlive());
}

TEST_F(SimulatedProvider, GetPropsOfSeveralTagsAndOfAll) {
  Start(SampleStore());
  auto admin = ProfAdmin();
  auto services = ServiceAdmin(admin.get(), "Work");
  // Opened without MAPI_MODIFY: reading needs no leave to write.
  auto section = OpenSection(services.get(), kUidA, 0);
  // Asked in another order than the store's, with the marker's identifier once under the wide
  // string type 0x001F. The provider does not convert between the two string types, so that one is
  // an error and the whole answer a warning.
  SizedSPropTagArray<3> tags{3, {0x66210003, 0x6620001F, kMarker}};
  ULONG count = 0;
  ExportedBuffer<SPropValue> values({{}, freeBuffer_});
  ASSERT_EQ(section->GetProps(tags.get(), 0, &count, values.Out()), MAPI_W_ERRORS_RETURNED);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(values.get()[0].Value.l, 7);
  EXPECT_EQ(values.get()[1].ulPropTag, 0x6620000Au)
      << "the same identifier under another type is not the property";
  EXPECT_STREQ(values.get()[2].Value.lpszA, "ann");
  // Out() frees the first array before the second call.
  ASSERT_EQ(section->GetProps(nullptr, 0, &count, values.Out()), S_OK);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(values.get()[0].ulPropTag, kMarker);
  EXPECT_EQ(values.get()[1].ulPropTag, 0x66210003u);
}

struct InvalidStoreCase {
  const char* name;
  // Kept as text, since a parsed json value could not hold the broken document or the faulty
  // spellings that these cases are about.
  std::string store;
  // A part of the message, looked for anywhere in the journal line, so the words around it may
  // change.
  const char* reason;
};

void PrintTo(const InvalidStoreCase& c, std::ostream* os) { *os << c.store; }

class StoresThatAreNotValid : public SimulatedProvider,
                              public ::testing::WithParamInterface<InvalidStoreCase> {};

TEST_P(StoresThatAreNotValid, FailInitialisationWithTheReason) {
  const InvalidStoreCase& c = GetParam();
  {
    // Written byte for byte here instead of through WriteStore, which takes parsed JSON. Load() is
    // then used in place of Start(), because Start() asserts that initialisation succeeds.
    std::ofstream out(StorePath(), std::ios::binary | std::ios::trunc);
    out << c.store;
    ASSERT_TRUE(out.good());
  }
  ASSERT_NO_FATAL_FAILURE(Load());
  EXPECT_EQ(initialize_(nullptr), MAPI_E_CALL_FAILED);
  UniqueInterface<IProfAdmin> admin;
  // After the failed start the provider hands out no objects, so a caller who ignores the first
  // result learns of it here.
  EXPECT_EQ(adminProfiles_(0, admin.Out()), MAPI_E_NOT_INITIALIZED);
  std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 matches only at the start of the line, so this is a test of the prefix.
  // 0x80004005 is MAPI_E_CALL_FAILED; the reason follows after "store: ".
  EXPECT_EQ(lines[0].rfind("MAPIInitialize init=null -> 0x80004005 store: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
}

// Each store has one error, often just past a limit: U+0100 is the first code point that no longer
// fits in one byte, 40000 is above the 32767 of a signed 16-bit number, "ABC" has half a byte too
// many, and "A" and "a" are the same name because names compare without case. A misspelt key is
// refused instead of being ignored, so a slip in a test's store cannot pass unnoticed.
INSTANTIATE_TEST_SUITE_P(
    SimulatedProvider, StoresThatAreNotValid,
    ::testing::Values(
        InvalidStoreCase{"NotJson", "{", "the store is no valid JSON"},
        InvalidStoreCase{"UnknownKey", R"({"profiles": [{"name": "A", "dfault": true}]})",
                         "profiles[0]: unknown key \"dfault\""},
        InvalidStoreCase{"NameBeyondLatin1", R"({"profiles": [{"name": "\u0100"}]})", "profiles[0].name"},
        InvalidStoreCase{"OddBinary", R"({"profiles": [{"name": "A", "sections":
          {"0102030405060708090A0B0C0D0E0F10": {"properties": [{"tag": "0x66000102", "value": "ABC"}]}}}]})",
                         "expected hexadecimal digits"},
        InvalidStoreCase{"ShortSectionKey", R"({"profiles": [{"name": "A", "sections": {"0102": {}}}]})",
                         "a section UID is 32 hexadecimal digits"},
        InvalidStoreCase{"I2OutOfRange", R"({"profiles": [{"name": "A", "sections":
          {"0102030405060708090A0B0C0D0E0F10": {"properties": [{"tag": "0x66000002", "value": 40000}]}}}]})",
                         "number out of range"},
        InvalidStoreCase{"ObjectWithAValue", R"({"profiles": [{"name": "A", "sections":
          {"0102030405060708090A0B0C0D0E0F10": {"properties": [{"tag": "0x6600000D", "value": 1}]}}}]})",
                         "this type takes no value"},
        InvalidStoreCase{"StringWithoutAValue", R"({"profiles": [{"name": "A", "sections":
          {"0102030405060708090A0B0C0D0E0F10": {"properties": [{"tag": "0x6600001E"}]}}}]})",
                         "a value is needed"},
        InvalidStoreCase{"UnknownCall", R"({"faults": [{"call": "IProfSect::GetProp"}]})", "no such call"},
        InvalidStoreCase{"SameNameTwice", R"({"profiles": [{"name": "A"}, {"name": "a"}]})",
                         "is given twice"}),
    [](const ::testing::TestParamInfo<InvalidStoreCase>& info) { return std::string(info.param.name); });

// --- Changes and write-back -------------------------------------------------------------------

// The changes of a whole run are written once, when the provider stops: a run that releases
// every object between its steps (a backup, then the deletes) does not write in between.
TEST_F(SimulatedProvider, DeletePropsIsWrittenBackOnceWhenTheProviderStops) {
  Start(SampleStore());
  {
    auto admin = ProfAdmin();
    ASSERT_EQ(admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("Copy"), 0, 0), S_OK);
  }
  // Copying has made a third profile in memory, but the file still shows two.
  EXPECT_EQ(ReadStore()["profiles"].size(), 2u) << "not written when the last object goes before the stop";
  {
    auto admin = ProfAdmin();
    auto services = ServiceAdmin(admin.get(), "Work");
    auto section = OpenSection(services.get(), kUidA, MAPI_MODIFY);
    SizedSPropTagArray<1> tags{1, {kMarker}};
    ASSERT_EQ(section->DeleteProps(tags.get(), nullptr), S_OK);
    WithProp(section.get(), kMarker, [](HRESULT hr, ULONG, SPropValue* v) {
      EXPECT_EQ(hr, MAPI_W_ERRORS_RETURNED);
      EXPECT_EQ(v[0].Value.err, MAPI_E_NOT_FOUND);
    });
  }
  EXPECT_EQ(ReadStore()["profiles"][0]["sections"][kUidA]["properties"].size(), 2u)
      << "not written before the stop";
  // No object is left at this point, so this call is what writes the store. The copy and the
  // deletion, made through two separate administration objects, arrive together.
  uninitialize_();
  json written = ReadStore();
  EXPECT_EQ(written["profiles"].size(), 3u);
  EXPECT_EQ(written["profiles"][0]["sections"][kUidA]["properties"],
            json::parse(R"([{"tag": "0x66210003", "value": 7}])"));
  // The other account keeps its value under the same tag, so the deletion stayed within the
  // section it was asked for.
  EXPECT_EQ(written["profiles"][0]["sections"][kUidB]["properties"][0]["value"], "bob");
  EXPECT_EQ(GetFileAttributesA((StorePath() + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the temporary file is moved over the store";
  EXPECT_NE(Only(Lines(), {"IProfSect::DeleteProps"})[0].find(" -> 0x00000000 removed=1"), std::string::npos);
}

// A change still goes to the store when the run does not end by the book: objects that outlive
// the stop write it when the last of them goes, a run that never stops when the module unloads.
struct LateWriteCase {
  const char* name;
  bool stop;       // MAPIUninitialize before the release
  bool keepAdmin;  // the administration object outlives the stop
};

class ChangesOfAnUnfinishedRun : public SimulatedProvider,
                                 public ::testing::WithParamInterface<LateWriteCase> {};

TEST_P(ChangesOfAnUnfinishedRun, AreWrittenOnce) {
  const LateWriteCase& c = GetParam();
  Start(SampleStore());
  auto admin = ProfAdmin();
  ASSERT_EQ(admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("Copy"), 0, 0), S_OK);
  // Without keepAdmin the last object is gone before the stop.
  if (!c.keepAdmin) admin.reset();
  if (c.stop) uninitialize_();
  // Traced for the three cases: stopped after the last release, the file has 3 profiles already
  // here; when the object outlives the stop it is still 2 and becomes 3 at the reset below; when
  // the run is never stopped it is 2 in both places and becomes 3 at Unload().
  EXPECT_EQ(ReadStore()["profiles"].size(), c.stop && !c.keepAdmin ? 3u : 2u);
  // Does nothing if the pointer was already emptied above.
  admin.reset();
  EXPECT_EQ(ReadStore()["profiles"].size(), c.stop ? 3u : 2u) << "the last object went";
  Unload();
  EXPECT_EQ(ReadStore()["profiles"].size(), 3u) << "the module was unloaded";
  // The journal gets a StoreWrite line when writing fails, so none may appear on any of the three
  // paths.
  EXPECT_TRUE(Only(Lines(), {"StoreWrite"}).empty());
}

INSTANTIATE_TEST_SUITE_P(SimulatedProvider, ChangesOfAnUnfinishedRun,
                         ::testing::Values(LateWriteCase{"StoppedAfterTheLastRelease", true, false},
                                           LateWriteCase{"ObjectOutlivesTheStop", true, true},
                                           LateWriteCase{"NeverStopped", false, false}),
                         [](const ::testing::TestParamInfo<LateWriteCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SimulatedProvider, DeletePropsNeedsASectionOpenedForWriting) {
  Start(SampleStore());
  {
    auto admin = ProfAdmin();
    auto services = ServiceAdmin(admin.get(), "Work");
    // Flags of 0 ask for reading only. The open succeeds, and the refusal comes at the first
    // attempt to change something.
    auto section = OpenSection(services.get(), kUidA, 0);
    SizedSPropTagArray<1> tags{1, {kMarker}};
    EXPECT_EQ(section->DeleteProps(tags.get(), nullptr), kNoAccess);
  }
  EXPECT_EQ(ReadStore()["profiles"][0]["sections"][kUidA]["properties"].size(), 2u);
}

// SetProps keeps copies of the caller's values: a value of a tag already stored takes its place,
// a new one goes last; error and object values are not stored.
TEST_F(SimulatedProvider, SetPropsStoresCopiesReplacingTheSameTag) {
  Start(SampleStore());
  // A UID that the sample store does not hold, for the section that SetProps has to make.
  const char kUidNew[] = "C1C2C3C4C5C6C7C8C9CACBCCCDCECFD0";
  {
    auto admin = ProfAdmin();
    auto services = ServiceAdmin(admin.get(), "Work");
    auto section = OpenSection(services.get(), kUidA, MAPI_MODIFY);
    char text[] = "new";
    // Two values that can be stored, then an error value and an object value that are passed over.
    // The call still returns S_OK, and the journal gives the number kept: stored=2 out of 4.
    SPropValue values[4] = {};
    values[0].ulPropTag = kMarker;
    values[0].Value.lpszA = text;
    values[1].ulPropTag = 0x66220003;
    values[1].Value.l = -5;
    values[2].ulPropTag = 0x6623000A;
    values[2].Value.err = MAPI_E_NOT_FOUND;
    values[3].ulPropTag = 0x6624000D;
    EXPECT_EQ(section->SetProps(4, values, nullptr), S_OK);
    text[0] = 'x';  // the caller's buffer is its own again
    WithProp(section.get(), kMarker, [](HRESULT hr, ULONG, SPropValue* v) {
      ASSERT_EQ(hr, S_OK);
      EXPECT_STREQ(v[0].Value.lpszA, "new");
    });
    // Read-only, nothing is stored; a section the store does not hold is made.
    auto readOnly = OpenSection(services.get(), kUidB, 0);
    // Refused as a whole: the section B read back at the end still says "bob".
    EXPECT_EQ(readOnly->SetProps(1, values, nullptr), kNoAccess);
    auto fresh = OpenSection(services.get(), kUidNew, MAPI_MODIFY);
    // The first value still points at the caller's buffer, which now reads "xew", and so that is
    // what the new section gets, while section A keeps the "new" it copied before.
    EXPECT_EQ(fresh->SetProps(2, values, nullptr), S_OK);
  }
  uninitialize_();
  const json sections = ReadStore()["profiles"][0]["sections"];
  // The marker keeps its place at the front with a new value, and 0x66220003 is added after the
  // existing 0x66210003.
  EXPECT_EQ(sections[kUidA]["properties"], json::parse(R"([{"tag": "0x6620001E", "value": "new"},
                                                          {"tag": "0x66210003", "value": 7},
                                                          {"tag": "0x66220003", "value": -5}])"));
  EXPECT_EQ(sections[kUidB]["properties"], json::parse(R"([{"tag": "0x6620001E", "value": "bob"}])"));
  EXPECT_EQ(sections[kUidNew]["properties"], json::parse(R"([{"tag": "0x6620001E", "value": "xew"},
                                                            {"tag": "0x66220003", "value": -5}])"));
  EXPECT_EQ(Only(Lines(), {"IProfSect::SetProps"}),
            (std::vector<std::string>{
                "IProfSect::SetProps #3 values=0x6620001E,0x66220003,0x6623000A,0x6624000D problems=null -> "
                "0x00000000 stored=2",
                "IProfSect::SetProps #4 values=0x6620001E problems=null -> 0x80070005 stored=0",
                "IProfSect::SetProps #5 values=0x6620001E,0x66220003 problems=null -> 0x00000000 stored=2"}));
}

TEST_F(SimulatedProvider, CopyProfileCopiesAndRefusesATakenName) {
  Start(SampleStore());
  {
    auto admin = ProfAdmin();
    EXPECT_EQ(
        admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("Work-Copy \xE9"), 0, 0),
        S_OK);
    // The same name but for case counts as taken, like the exact match with Home below. An
    // existing profile is not overwritten.
    EXPECT_EQ(
        admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("work-copy \xE9"), 0, 0),
        kNoAccess);
    EXPECT_EQ(admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("Home"), 0, 0),
              kNoAccess);
    EXPECT_EQ(admin->CopyProfile(const_cast<LPSTR>("Nobody"), nullptr, const_cast<LPSTR>("Other"), 0, 0),
              MAPI_E_NOT_FOUND);
    // The copy is a profile of its own, with the original's sections.
    auto services = ServiceAdmin(admin.get(), "Work-Copy \xE9");
    auto section = OpenSection(services.get(), kUidB, MAPI_MODIFY);
    WithProp(section.get(), kMarker, [](HRESULT hr, ULONG, SPropValue* v) {
      ASSERT_EQ(hr, S_OK);
      EXPECT_STREQ(v[0].Value.lpszA, "bob");
    });
  }
  uninitialize_();
  json written = ReadStore();
  ASSERT_EQ(written["profiles"].size(), 3u);
  // Copies go to the end of the list, after Work and Home.
  json copy = written["profiles"][2];
  EXPECT_EQ(copy["name"], "Work-Copy \u00e9");
  // Being the default is not copied with the rest, so the default-profile query still finds Work
  // alone.
  EXPECT_EQ(copy["default"], false);
  json original = written["profiles"][0];
  EXPECT_EQ(original["default"], true);
  EXPECT_EQ(copy["services"], original["services"]);
  EXPECT_EQ(copy["sections"], original["sections"]);
  // The journal keeps the name's byte 0xE9 as it came, while the store holds the same letter as
  // the code point U+00E9.
  EXPECT_EQ(Only(Lines(), {"IProfAdmin::CopyProfile"})[0],
            "IProfAdmin::CopyProfile #1 old=\"Work\" password=null new=\"Work-Copy \xE9\" ui=0x00000000 "
            "flags=0x00000000 -> 0x00000000");
  EXPECT_TRUE(NothingLeftAlive());
}

// The names in the profile table, in table order.
std::vector<std::string> TableNames(IProfAdmin* admin, decltype(&HrQueryAllRows) queryAllRows,
                                    decltype(&FreeProws) freeProws) {
  std::vector<std::string> names;
  UniqueInterface<IMAPITable> table;
  EXPECT_EQ(admin->GetProfileTable(0, table.Out()), S_OK);
  // The failure is already recorded; the query below would have no table to work on.
  if (!table) return names;
  SizedSPropTagArray<1> columns{1, {PR_DISPLAY_NAME_A}};
  ExportedRowSet rows({{}, freeProws});
  EXPECT_EQ(queryAllRows(table.get(), columns.get(), nullptr, nullptr, 0, rows.Out()), S_OK);
  // Takes the first value of each row as a string, so it suits stores in which every profile has a
  // name.
  for (ULONG i = 0; rows && i < rows->cRows; ++i) names.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
  return names;
}

TEST_F(SimulatedProvider, DeleteProfileRemovesTheProfile) {
  Start(SampleStore());
  {
    auto admin = ProfAdmin();
    EXPECT_EQ(admin->DeleteProfile(const_cast<LPSTR>("home"), 0), S_OK) << "names compare without case";
    // The spelling is exact this time, but the profile has gone with the call before.
    EXPECT_EQ(admin->DeleteProfile(const_cast<LPSTR>("Home"), 0), MAPI_E_NOT_FOUND);
    EXPECT_EQ(admin->DeleteProfile(nullptr, 0), MAPI_E_INVALID_PARAMETER);
    EXPECT_EQ(TableNames(admin.get(), queryAllRows_, freeProws_), std::vector<std::string>{"Work"});
    UniqueInterface<IMsgServiceAdmin> services;
    EXPECT_EQ(admin->AdminServices(const_cast<LPSTR>("Home"), nullptr, 0, 0, services.Out()),
              MAPI_E_NOT_FOUND);
  }
  uninitialize_();
  const json written = ReadStore();
  ASSERT_EQ(written["profiles"].size(), 1u);
  EXPECT_EQ(written["profiles"][0]["name"], "Work");
  // The name is written as the caller spelt it, "home" first, and not as the store has it. Refused
  // calls get a line too, and a null name is told apart from an empty one.
  EXPECT_EQ(Only(Lines(), {"IProfAdmin::DeleteProfile"}),
            (std::vector<std::string>{
                "IProfAdmin::DeleteProfile #1 profile=\"home\" flags=0x00000000 -> 0x00000000",
                "IProfAdmin::DeleteProfile #1 profile=\"Home\" flags=0x00000000 -> 0x8004010F",
                "IProfAdmin::DeleteProfile #1 profile=null flags=0x00000000 -> 0x80070057"}));
  EXPECT_TRUE(NothingLeftAlive());
}

TEST_F(SimulatedProvider, AProfileInUseIsOnlyMarkedForDeletion) {
  json store = SampleStore();
  store["profiles"][1]["inUse"] = true;
  Start(store);
  {
    auto admin = ProfAdmin();
    // Success here does not mean that the profile is gone: it is marked, and the mark is carried
    // out when the provider stops.
    EXPECT_EQ(admin->DeleteProfile(const_cast<LPSTR>("Home"), 0), S_OK);
    // Still listed and still open to its sessions while the provider runs.
    EXPECT_EQ(TableNames(admin.get(), queryAllRows_, freeProws_), (std::vector<std::string>{"Work", "Home"}));
    auto services = ServiceAdmin(admin.get(), "Home");
    // Deleting it again succeeds as well, because the profile can still be found by name.
    EXPECT_EQ(admin->DeleteProfile(const_cast<LPSTR>("Home"), 0), S_OK);
    // A copy of it is no session's and no deletion's.
    EXPECT_EQ(admin->CopyProfile(const_cast<LPSTR>("Home"), nullptr, const_cast<LPSTR>("Home-Copy"), 0, 0),
              S_OK);
  }
  uninitialize_();
  const json written = ReadStore();
  // Work and the copy remain. Home was removed at the stop, and the copy had taken over neither
  // the mark nor the "inUse" key.
  ASSERT_EQ(written["profiles"].size(), 2u);
  EXPECT_EQ(written["profiles"][0]["name"], "Work");
  EXPECT_EQ(written["profiles"][1]["name"], "Home-Copy");
  EXPECT_FALSE(written["profiles"][1].contains("inUse"));
  // The word "pending" at the end is what tells a marked deletion from a finished one, since the
  // result code is the same.
  EXPECT_EQ(Only(Lines(), {"IProfAdmin::DeleteProfile"})[0],
            "IProfAdmin::DeleteProfile #1 profile=\"Home\" flags=0x00000000 -> 0x00000000 pending");
  EXPECT_TRUE(NothingLeftAlive());
}

TEST_F(SimulatedProvider, AProfileInUseThatIsNotDeletedIsWrittenBackInUse) {
  json store = SampleStore();
  store["profiles"][1]["inUse"] = true;
  Start(store);
  {
    auto admin = ProfAdmin();
    // Some change is needed: an unchanged store is not written back, and the check below would
    // then just read the input again.
    ASSERT_EQ(admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("Copy"), 0, 0), S_OK);
  }
  uninitialize_();
  EXPECT_EQ(ReadStore()["profiles"][1]["inUse"], true);
}

TEST_F(SimulatedProvider, AMissingStoreIsEmptyAndNotWrittenUnchanged) {
  ASSERT_NO_FATAL_FAILURE(Load());
  // The folder does not exist either, so an attempt to write would fail and leave a StoreWrite
  // line for the last check to find.
  std::string missing = Folder() + "\\no-such-folder\\store.json";
  SetEnvironmentVariableA("SIMPROVIDER_STORE", missing.c_str());
  ASSERT_EQ(initialize_(nullptr), S_OK);
  {
    auto admin = ProfAdmin();
    // With no profiles there is nothing to copy, and a failed copy does not count as a change.
    EXPECT_EQ(admin->CopyProfile(const_cast<LPSTR>("A"), nullptr, const_cast<LPSTR>("B"), 0, 0),
              MAPI_E_NOT_FOUND);
  }
  uninitialize_();
  EXPECT_TRUE(Only(Lines(), {"StoreWrite"}).empty()) << "nothing changed, nothing written";
}

TEST_F(SimulatedProvider, AFailedWriteBackLeavesTheOldStoreWhole) {
  Start(SampleStore());
  std::string before = ReadStore().dump();
  {
    auto admin = ProfAdmin();
    ASSERT_EQ(admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("Copy"), 0, 0), S_OK);
    // Another program holds the store open without leave to replace it.
    UniqueHandle held(
        CreateFileA(StorePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // The release and the stop must both come while `held` is open, because that is when the store
    // is written. The handle shares reading but not deletion, so Windows refuses to put another
    // file in its place.
    admin.reset();
    uninitialize_();
    held.reset();
  }
  // Exactly one line: the write is tried once and the failure shows in the journal.
  std::vector<std::string> failures = Only(Lines(), {"StoreWrite failed: replacing the store"});
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(ReadStore().dump(), before);
  EXPECT_EQ(GetFileAttributesA((StorePath() + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

// --- Faults ---------------------------------------------------------------------------------

// Each call in turn fails with a chosen code; the other calls go on and nothing is changed.
class EveryCallCanBeMadeToFail : public SimulatedProvider,
                                 public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryCallCanBeMadeToFail, AndOnlyThatOne) {
  const std::string& call = GetParam();
  json store = SampleStore();
  // Names one call and a result, with no occurrence. The test reaches each call at most once, so a
  // single faulted line is expected at the end.
  store["faults"] = json::array({{{"call", call}, {"result", "0x80040111"}}});
  ASSERT_NO_FATAL_FAILURE(Start(store));
  // Results are gathered first and judged after the stop, so a failing call does not cut the run
  // short.
  std::vector<std::pair<std::string, HRESULT>> seen;
  {
    UniqueInterface<IProfAdmin> admin;
    HRESULT hr = adminProfiles_(0, admin.Out());
    seen.push_back({"MAPIAdminProfiles", hr});
    // Having no administration object is right only when its own call was the one to fail; any
    // other reason ends the test.
    if (!admin) {
      ASSERT_EQ(call, "MAPIAdminProfiles");
    }
    if (admin) {
      UniqueInterface<IMAPITable> table;
      seen.push_back({"IProfAdmin::GetProfileTable", admin->GetProfileTable(0, table.Out())});
      if (table) {
        ExportedRowSet rows({{}, freeProws_});
        seen.push_back(
            {"HrQueryAllRows", queryAllRows_(table.get(), nullptr, nullptr, nullptr, 0, rows.Out())});
        // The rows are missing exactly when this call was chosen. The same form of check follows
        // for the values of GetProps.
        EXPECT_EQ(rows.get() == nullptr, call == "HrQueryAllRows");
      }
      const HRESULT copied =
          admin->CopyProfile(const_cast<LPSTR>("Work"), nullptr, const_cast<LPSTR>("Backup"), 0, 0);
      seen.push_back({"IProfAdmin::CopyProfile", copied});
      // Removes the copy again, so an undisturbed run ends with the two profiles it began with. If
      // the copy was the call that failed, there is nothing to delete.
      if (copied >= 0) {
        seen.push_back({"IProfAdmin::DeleteProfile", admin->DeleteProfile(const_cast<LPSTR>("Backup"), 0)});
      }
      UniqueInterface<IMsgServiceAdmin> services;
      seen.push_back({"IProfAdmin::AdminServices",
                      admin->AdminServices(const_cast<LPSTR>("Work"), nullptr, 0, 0, services.Out())});
      if (services) {
        UniqueInterface<IMAPITable> serviceTable;
        seen.push_back(
            {"IMsgServiceAdmin::GetMsgServiceTable", services->GetMsgServiceTable(0, serviceTable.Out())});
        MAPIUID uid = Uid(kUidA);
        UniqueInterface<IProfSect> section;
        seen.push_back({"IMsgServiceAdmin::OpenProfileSection",
                        services->OpenProfileSection(&uid, nullptr, MAPI_MODIFY, section.Out())});
        auto* opener = *reinterpret_cast<ISectionOpener**>(reinterpret_cast<BYTE*>(services.get()) + 0x48);
        UniqueInterface<IProfSect> opened;
        seen.push_back({"ISectionOpener::OpenSection", opener->OpenSection(&uid, MAPI_MODIFY, opened.Out())});
        // One of the two ways to open a section may be the failing one, but not both, so there is
        // a section to read in every run that gets this far.
        IProfSect* any = section ? section.get() : opened.get();
        ASSERT_NE(any, nullptr);
        SizedSPropTagArray<1> tags{1, {kMarker}};
        ULONG count = 0;
        ExportedBuffer<SPropValue> values({{}, freeBuffer_});
        seen.push_back({"IProfSect::GetProps", any->GetProps(tags.get(), 0, &count, values.Out())});
        EXPECT_EQ(values.get() == nullptr, call == "IProfSect::GetProps");
        seen.push_back({"IProfSect::DeleteProps", any->DeleteProps(tags.get(), nullptr)});
      }
    }
  }
  uninitialize_();
  for (const auto& [name, hr] : seen) {
    if (name == call) {
      EXPECT_EQ(hr, kCustomError) << name;
    } else {
      // A result of 0 or above is a success, warnings included, so the calls that were not chosen
      // only have to avoid failing.
      EXPECT_GE(hr, 0) << name;
    }
  }
  std::vector<std::string> faulted;
  for (const auto& line : Lines()) {
    // " fault" is six characters long; the test of the size comes first so that the subtraction
    // cannot go below zero.
    if (line.size() > 6 && line.compare(line.size() - 6, 6, " fault") == 0) faulted.push_back(line);
  }
  ASSERT_EQ(faulted.size(), 1u);
  // The space after the name makes the match cover the whole name and not just the start of a
  // longer one.
  EXPECT_EQ(faulted[0].rfind(call + " ", 0), 0u) << faulted[0];
  EXPECT_NE(faulted[0].find(" -> 0x80040111"), std::string::npos) << faulted[0];
  if (call == "IProfAdmin::CopyProfile") {
    EXPECT_EQ(ReadStore()["profiles"].size(), 2u) << "a failed copy copies nothing";
  }
  if (call == "IProfAdmin::DeleteProfile") {
    // Work, Home and the Backup that could not be removed again.
    EXPECT_EQ(ReadStore()["profiles"].size(), 3u) << "a failed delete of a profile deletes nothing";
  }
  if (call == "IProfSect::DeleteProps") {
    EXPECT_EQ(ReadStore()["profiles"][0]["sections"][kUidA]["properties"].size(), 2u)
        << "a failed delete deletes nothing";
  }
  EXPECT_TRUE(NothingLeftAlive());
}

INSTANTIATE_TEST_SUITE_P(
    SimulatedProvider, EveryCallCanBeMadeToFail,
    ::testing::Values("MAPIAdminProfiles", "IProfAdmin::GetProfileTable", "HrQueryAllRows",
                      "IProfAdmin::CopyProfile", "IProfAdmin::DeleteProfile", "IProfAdmin::AdminServices",
                      "IMsgServiceAdmin::GetMsgServiceTable", "IMsgServiceAdmin::OpenProfileSection",
                      "ISectionOpener::OpenSection", "IProfSect::GetProps", "IProfSect::DeleteProps"),
    [](const ::testing::TestParamInfo<std::string>& info) {
      std::string name = info.param;
      // Test names may not contain colons: "IProfSect::GetProps" becomes "IProfSectGetProps".
      name.erase(std::remove(name.begin(), name.end(), ':'), name.end());
      return name;
    });

TEST_F(SimulatedProvider, FaultsByOccurrenceAndWithoutObject) {
  json store = SampleStore();
  // Three kinds of fault: an occurrence hits just that call of the name, counted from 1; noObject
  // reports success and gives nothing; withObject reports a failure and gives the object all the
  // same.
  store["faults"] = json::parse(R"([
      {"call": "IMsgServiceAdmin::OpenProfileSection", "occurrence": 2, "result": "0x80040111"},
      {"call": "IProfAdmin::AdminServices", "occurrence": 1, "noObject": true},
      {"call": "IProfAdmin::GetProfileTable", "withObject": true, "result": "0x80004005"}
  ])");
  Start(store);
  {
    auto admin = ProfAdmin();
    UniqueInterface<IMsgServiceAdmin> none;
    EXPECT_EQ(admin->AdminServices(const_cast<LPSTR>("Work"), nullptr, 0, 0, none.Out()), S_OK);
    EXPECT_FALSE(none) << "success without an object";
    auto services = ServiceAdmin(admin.get(), "Work");
    EXPECT_TRUE(OpenSection(services.get(), kUidA, MAPI_MODIFY));
    // The second opening, and so the one that fails. The third asks for the same section and
    // succeeds, which shows that the fault goes with the count and not with the UID.
    EXPECT_FALSE(OpenSection(services.get(), kUidB, MAPI_MODIFY, kCustomError));
    EXPECT_TRUE(OpenSection(services.get(), kUidB, MAPI_MODIFY));
    UniqueInterface<IMAPITable> table;
    EXPECT_EQ(admin->GetProfileTable(0, table.Out()), MAPI_E_CALL_FAILED);
    EXPECT_TRUE(table) << "a failure that still hands out an object, which the caller must release";
  }
  uninitialize_();
  EXPECT_TRUE(NothingLeftAlive());
}

TEST_F(SimulatedProvider, GetPropsSpecialAnswers) {
  struct Case {
    const char* name;
    // The fault without its "call" key, which the loop adds, since every case concerns GetProps.
    json fault;
    std::function<void(HRESULT, ULONG, SPropValue*)> check;
  };
  const std::vector<Case> cases = {
      {"errors returned with a chosen code",
       {{"errorValue", "0x80040111"}},
       [](HRESULT hr, ULONG count, SPropValue* v) {
         EXPECT_EQ(hr, MAPI_W_ERRORS_RETURNED);
         ASSERT_EQ(count, 1u);
         EXPECT_EQ(v[0].ulPropTag, 0x6620000Au);
         EXPECT_EQ(v[0].Value.err, kCustomError);
       }},
      {"errors returned without an array",
       {{"noArray", true}},
       [](HRESULT hr, ULONG count, SPropValue* v) {
         EXPECT_EQ(hr, MAPI_W_ERRORS_RETURNED);
         EXPECT_EQ(count, 0u);
         EXPECT_EQ(v, nullptr);
       }},
      {"success under another tag",
       {{"otherTag", "0x6620001F"}},
       [](HRESULT hr, ULONG count, SPropValue* v) {
         EXPECT_EQ(hr, S_OK);
         ASSERT_EQ(count, 1u);
         EXPECT_EQ(v[0].ulPropTag, 0x6620001Fu);
         // The section has no property of this tag, so the provider makes up an empty wide string.
         // A caller that trusts the success code but not the tag can be tested without a stray
         // pointer.
         EXPECT_STREQ(v[0].Value.lpszW, L"") << "a value of that type that points at nothing invalid";
       }},
      {"another tag the section has",
       {{"otherTag", "0x66210003"}},
       [](HRESULT hr, ULONG, SPropValue* v) {
         EXPECT_EQ(hr, S_OK);
         EXPECT_EQ(v[0].ulPropTag, 0x66210003u);
         // When the other tag does exist in the section, its own value comes with it.
         EXPECT_EQ(v[0].Value.l, 7);
       }},
      {"failure that still gives the array",
       {{"result", "0x80040111"}, {"withObject", true}},
       [](HRESULT hr, ULONG count, SPropValue* v) {
         EXPECT_EQ(hr, kCustomError);
         ASSERT_EQ(count, 1u);
         // The array belongs to the caller even though the call failed; WithProp frees it, and the
         // count at the stop confirms that.
         EXPECT_STREQ(v[0].Value.lpszA, "ann");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json store = SampleStore();
    json fault = c.fault;
    fault["call"] = "IProfSect::GetProps";
    store["faults"] = json::array({fault});
    Start(store);
    {
      auto admin = ProfAdmin();
      auto services = ServiceAdmin(admin.get(), "Work");
      auto section = OpenSection(services.get(), kUidA, MAPI_MODIFY);
      WithProp(section.get(), kMarker, c.check);
    }
    uninitialize_();
    EXPECT_TRUE(NothingLeftAlive());
    // Unloading adds a last line to the journal, so the journal is cleared after it. The other way
    // round, that line would open the next case's journal.
    Unload();
    ClearJournal();
  }
}

TEST_F(SimulatedProvider, MAPIInitializeCanFail) {
  json store = SampleStore();
  store["faults"] = json::parse(R"([{"call": "MAPIInitialize", "occurrence": 1, "result": "0x80040111"}])");
  WriteStore(store);
  ASSERT_NO_FATAL_FAILURE(Load());
  // Called directly, because Start() would treat this failure as fatal.
  EXPECT_EQ(initialize_(nullptr), kCustomError);
  UniqueInterface<IProfAdmin> admin;
  EXPECT_EQ(adminProfiles_(0, admin.Out()), MAPI_E_NOT_INITIALIZED);
  EXPECT_EQ(initialize_(nullptr), S_OK) << "only the first call was to fail";
  uninitialize_();
  Unload();
  // An injected failure ends in " fault", while the refusal that follows from it, 0x80040605 for
  // MAPI_E_NOT_INITIALIZED, is the provider's own and does not.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "MAPIInitialize init=null -> 0x80040111 fault",
                         "MAPIAdminProfiles flags=0x00000000 -> 0x80040605 out=null",
                         "MAPIInitialize init=null -> 0x00000000",
                         "MAPIUninitialize alive=0 buffers=0",
                         "Unload alive=0 buffers=0",
                     }));
  EXPECT_TRUE(NothingLeftAtUnload());
}

// --- Journal counts ----------------------------------------------------------------------------

TEST_F(SimulatedProvider, UninitializeTellsWhatWasLeft) {
  Start(SampleStore());
  // Everything from here on is held across the stop on purpose, so that the closing line has
  // something to report.
  UniqueInterface<IProfAdmin> admin;
  ASSERT_EQ(adminProfiles_(0, admin.Out()), S_OK);
  UniqueInterface<IMAPITable> table;
  ASSERT_EQ(admin->GetProfileTable(0, table.Out()), S_OK);
  ExportedRowSet rows({{}, freeProws_});
  ASSERT_EQ(queryAllRows_(table.get(), nullptr, nullptr, nullptr, 0, rows.Out()), S_OK);
  ExportedBuffer<void> buffer({{}, freeBuffer_});
  ASSERT_EQ(allocateBuffer_(8, buffer.Out()), S_OK);
  void* more = nullptr;  // freed with the buffer
  ASSERT_EQ(allocateMore_(8, buffer.get(), &more), S_OK);
  uninitialize_();
  // Two objects and four buffers: #1 to #3 came with the two-row result and #4 is the one
  // allocated by hand. The block added by allocateMore_ has no number, being part of the buffer it
  // was added to.
  EXPECT_EQ(Lines().back(),
            "MAPIUninitialize alive=2 buffers=4 objects=IProfAdmin#1,IMAPITable#2 "
            "unfreed=buffer#1,buffer#2,buffer#3,buffer#4");
  EXPECT_FALSE(NothingLeftAlive());
  // Giving things back after the stop still works and is still journalled, as long as the module
  // stays loaded.
  rows.reset();
  buffer.reset();
  EXPECT_EQ(table->AddRef(), 2u);
  table->Release();  // the reference that AddRef added
  table.reset();
  admin.reset();
  Unload();
  std::vector<std::string> lines = Lines();
  // Seven lines, one for each step since the stop, with the unloading last. The earlier report
  // stays as it was; the counts of 0 stand in the Unload line.
  std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "FreeProws buffer#1 rows=2",
                      "MAPIFreeBuffer buffer#4",
                      "IMAPITable::AddRef #2 refs=2",
                      "IMAPITable::Release #2 refs=1",
                      "IMAPITable::Release #2 refs=0",
                      "IProfAdmin::Release #1 refs=0",
                      "Unload alive=0 buffers=0",
                  }));
  EXPECT_TRUE(NothingLeftAtUnload());
}

// A free or release of something that the provider did not hand out, or has already taken back,
// is an anomaly: its journal line names it, and the closing lines that the "nothing left"
// checks read report it, though every count is back to zero.
TEST_F(SimulatedProvider, FreeingOrReleasingWhatIsNotHeldIsAnAnomaly) {
  // Memory of the test itself, which the provider has no record of.
  static int foreign[4];
  struct Case {
    const char* what;
    std::function<void()> misuse;
    std::string anomaly;
  };
  const Case cases[] = {
      {"a row set freed twice",
       [this] {
         // The misuses work on raw pointers, because an owning pointer would give its object back
         // once and no more. Objects that are not part of the misuse stay with their owners, so
         // each case adds one anomaly and no leftovers.
         auto admin = ProfAdmin();
         UniqueInterface<IMAPITable> table;
         EXPECT_EQ(admin->GetProfileTable(0, table.Out()), S_OK);
         if (!table) return;
         SRowSet* rows = nullptr;
         EXPECT_EQ(queryAllRows_(table.get(), nullptr, nullptr, nullptr, 0, &rows), S_OK);
         freeProws_(rows);
         freeProws_(rows);
       },
       "Anomaly FreeProws unknown"},
      {"a buffer freed twice",
       [this] {
         void* buffer = nullptr;
         EXPECT_EQ(allocateBuffer_(8, &buffer), S_OK);
         freeBuffer_(buffer);
         freeBuffer_(buffer);
       },
       "Anomaly MAPIFreeBuffer unknown"},
      {"a block allocated onto another, freed by itself",
       [this] {
         void* buffer = nullptr;
         void* more = nullptr;
         EXPECT_EQ(allocateBuffer_(8, &buffer), S_OK);
         EXPECT_EQ(allocateMore_(8, buffer, &more), S_OK);
         // The added block is not a buffer in its own right, so freeing it is the anomaly. Freeing
         // the buffer afterwards takes both back and brings the count to zero.
         freeBuffer_(more);
         freeBuffer_(buffer);
       },
       "Anomaly MAPIFreeBuffer unknown"},
      {"a foreign pointer given to MAPIFreeBuffer", [this] { freeBuffer_(foreign); },
       "Anomaly MAPIFreeBuffer unknown"},
      {"a foreign pointer given to FreeProws", [this] { freeProws_(reinterpret_cast<SRowSet*>(foreign)); },
       "Anomaly FreeProws unknown"},
      {"an object released after its last release",
       [this] {
         IProfAdmin* admin = nullptr;
         EXPECT_EQ(adminProfiles_(0, &admin), S_OK);
         if (!admin) return;
         admin->Release();
         admin->Release();
       },
       "Anomaly IProfAdmin::Release #1 after its last release"},
      {"the internal opener released after its owner's last release",
       [this] {
         auto admin = ProfAdmin();
         IMsgServiceAdmin* services = nullptr;
         EXPECT_EQ(admin->AdminServices(const_cast<LPSTR>("Work"), nullptr, 0, 0, &services), S_OK);
         if (!services) return;
         // Read before the release, while the object still belongs to the caller. The opener
         // passes its release on to its owner, so the anomaly names IMsgServiceAdmin #2 and not
         // the opener.
         auto* opener = *reinterpret_cast<ISectionOpener**>(reinterpret_cast<BYTE*>(services) + 0x48);
         services->Release();
         opener->Release();
       },
       "Anomaly IMsgServiceAdmin::Release #2 after its last release"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaves this case alone in the journal, so that exactly one anomaly can be expected below.
    ClearJournal();
    Start(SampleStore());
    c.misuse();
    uninitialize_();
    std::vector<std::string> lines = Lines();
    EXPECT_EQ(Only(lines, {"Anomaly"}), std::vector<std::string>{c.anomaly}) << c.what;
    // Nothing is alive and nothing unfreed; the anomaly count is added to the line only when it is
    // not zero.
    EXPECT_EQ(lines.back(), "MAPIUninitialize alive=0 buffers=0 anomalies=1") << c.what;
    EXPECT_FALSE(NothingLeftAlive()) << c.what;
    Unload();
    EXPECT_FALSE(NothingLeftAtUnload()) << c.what;
  }
}

TEST_F(SimulatedProvider, JournalQuotesNamesByteForByte) {
  Start(SampleStore());
  {
    auto admin = ProfAdmin();
    admin->CopyProfile(const_cast<LPSTR>("Work"), const_cast<LPSTR>(""), const_cast<LPSTR>("a\"b\\c\td\xE9"),
                       0, 0);
  }
  // A quote, a backslash and a tab are written as \x22, \x5C and \x09, so a name cannot end its
  // quotes early or break a line into false fields. The byte 0xE9 stays as it is. The empty
  // password appears as "", unlike the null in the other tests.
  EXPECT_EQ(Only(Lines(), {"IProfAdmin::CopyProfile"})[0],
            "IProfAdmin::CopyProfile #1 old=\"Work\" password=\"\" new=\"a\\x22b\\x5Cc\\x09d\xE9\" "
            "ui=0x00000000 flags=0x00000000 -> 0x00000000");
}

TEST_F(SimulatedProvider, TheOpenersReferencesAreItsOwners) {
  Start(SampleStore());
  auto admin = ProfAdmin();
  IMsgServiceAdmin* services = nullptr;
  ASSERT_EQ(admin->AdminServices(const_cast<LPSTR>("Work"), nullptr, 0, 0, &services), S_OK);
  // Both pointers stay raw here, since the last release is made through the opener and an owning
  // pointer would add one more.
  auto* opener = *reinterpret_cast<ISectionOpener**>(reinterpret_cast<BYTE*>(services) + 0x48);
  // The opener has no count of its own: adding a reference here takes the administration object
  // from 1 to 2, and so the object outlives the release made through its own interface.
  EXPECT_EQ(opener->AddRef(), 2u);
  EXPECT_EQ(services->Release(), 1u);
  EXPECT_EQ(opener->Release(), 0u);
  std::vector<std::string> lines = Lines();
  // Each call on the opener writes two lines, its own and the one of the owner it passes the call
  // to, while a call on the owner writes one. That makes the five.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"ISectionOpener::AddRef #2", "IMsgServiceAdmin::AddRef #2 refs=2",
                                      "IMsgServiceAdmin::Release #2 refs=1", "ISectionOpener::Release #2",
                                      "IMsgServiceAdmin::Release #2 refs=0"}));
}

TEST_F(SimulatedProvider, FreeProwsAndMAPIFreeBufferAcceptNull) {
  Start(SampleStore());
  freeProws_(nullptr);
  EXPECT_EQ(freeBuffer_(nullptr), 0u);
  uninitialize_();
  // Null is noted in the journal but is no anomaly: the closing line carries no anomaly count.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"MAPIInitialize init=null -> 0x00000000", "FreeProws null",
                                               "MAPIFreeBuffer null", "MAPIUninitialize alive=0 buffers=0"}));
}

// --- Many accounts -----------------------------------------------------------------------------

TEST_F(SimulatedProvider, TenThousandExchangeAccounts) {
  constexpr int kAccounts = 10000;
  json services = json::array();
  json sections = json::object();
  for (int i = 0; i < kAccounts; ++i) {
    char uid[33];
    // Makes the number into a UID of 32 digits, filled up with zeros: 255 gives thirty zeros and
    // "FF". With the terminating zero that takes 33 characters.
    std::snprintf(uid, sizeof uid, "%032X", i);
    services.push_back(
        {{"serviceName", "MSEMS"}, {"displayName", "Account " + std::to_string(i)}, {"sectionUid", uid}});
    // The marker carries the number of its account, so the loop below can tell whether the section
    // it opened belongs to the row it came from.
    sections[uid] = {{"properties", json::array({{{"tag", "0x6620001E"}, {"value", std::to_string(i)}}})}};
  }
  Start(json{{"profiles",
              json::array(
                  {{{"name", "Many"}, {"default", true}, {"services", services}, {"sections", sections}}})}});
  {
    auto admin = ProfAdmin();
    auto serviceAdmin = ServiceAdmin(admin.get(), "Many");
    UniqueInterface<IMAPITable> table;
    ASSERT_EQ(serviceAdmin->GetMsgServiceTable(0, table.Out()), S_OK);
    ExportedRowSet rows({{}, freeProws_});
    ASSERT_EQ(queryAllRows_(table.get(), nullptr, nullptr, nullptr, 0, rows.Out()), S_OK);
    ASSERT_EQ(rows->cRows, static_cast<ULONG>(kAccounts));
    SizedSPropTagArray<1> tags{1, {kMarker}};
    for (ULONG i = 0; i < rows->cRows; ++i) {
      // With no columns named, the UID is the third value of a row. The pointer leads into the row
      // set, so the rows have to stay allocated for the whole loop.
      auto* uid = reinterpret_cast<MAPIUID*>(rows->aRow[i].lpProps[2].Value.bin.lpb);
      UniqueInterface<IProfSect> section;
      ASSERT_EQ(
          serviceAdmin->OpenProfileSection(uid, nullptr, MAPI_MODIFY | MAPI_FORCE_ACCESS, section.Out()),
          S_OK);
      ULONG count = 0;
      SPropValue* values = nullptr;
      ASSERT_EQ(section->GetProps(tags.get(), 0, &count, &values), S_OK);
      ASSERT_EQ(std::string(values[0].Value.lpszA), std::to_string(i));
      // The string compared above lies inside this array, so the array is freed after the
      // comparison.
      freeBuffer_(values);
      ASSERT_EQ(section->DeleteProps(tags.get(), nullptr), S_OK);
    }
  }
  uninitialize_();
  EXPECT_TRUE(NothingLeftAlive());
  json written = ReadStore();
  // Looks at account 0, whose UID is all zeros. The section itself stays in the store with an
  // empty list; deleting its last property does not remove it.
  EXPECT_TRUE(written["profiles"][0]["sections"][std::string(32, '0')]["properties"].empty());
}

}  // namespace
