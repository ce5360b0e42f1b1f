// Checks the messaging declarations against the published interfaces: each method sits in the
// vtable slot the platform's objects use, the records have the platform's layout, and every
// constant, tag, flag and result code has the platform's value. The slot numbers and values
// written here come from the published interfaces, and each is also checked against the
// toolchain's own platform headers. This test alone includes those headers (in namespace
// platform, after our declarations), so a mistake in our declarations cannot cancel out
// against the simulated provider and the fakes that are built from them.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "common/result_code_names.h"
#include "messaging/constants.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"

namespace {

struct NamedValue {
  const char* name;
  uint32_t value;
};

#define NAMED_VALUE(name) {#name, static_cast<uint32_t>(name)},

// The constants that both sides define. The list is expanded twice: here, where the names are
// still ours, and after the platform headers, whose macros then replace them.
// clang-format off
#define SHARED_CONSTANTS(X)                                                                      \
  X(PT_UNSPECIFIED) X(PT_NULL) X(PT_I2) X(PT_LONG) X(PT_R4) X(PT_DOUBLE) X(PT_CURRENCY)          \
  X(PT_APPTIME) X(PT_ERROR) X(PT_BOOLEAN) X(PT_OBJECT) X(PT_I8) X(PT_STRING8) X(PT_UNICODE)      \
  X(PT_SYSTIME) X(PT_CLSID) X(PT_BINARY) X(MV_FLAG)                                              \
  X(PR_DISPLAY_NAME_A) X(PR_DEFAULT_PROFILE) X(PR_SERVICE_NAME_A)                                \
  X(RES_AND) X(RES_OR) X(RES_NOT) X(RES_CONTENT) X(RES_PROPERTY) X(RES_EXIST)                    \
  X(RELOP_LT) X(RELOP_LE) X(RELOP_GT) X(RELOP_GE) X(RELOP_EQ) X(RELOP_NE)                        \
  X(MAPI_MODIFY) X(MAPI_UNICODE)                                                                 \
  X(MAPI_W_ERRORS_RETURNED) X(MAPI_E_NOT_FOUND) X(MAPI_E_NO_ACCESS) X(MAPI_E_CALL_FAILED)        \
  X(MAPI_E_NOT_ENOUGH_MEMORY) X(MAPI_E_INVALID_PARAMETER) X(MAPI_E_NO_SUPPORT)                   \
  X(MAPI_E_NOT_INITIALIZED) X(MAPI_E_TOO_COMPLEX) X(MAPI_E_TABLE_TOO_BIG)
// clang-format on

// The tag helpers on sample tags, expanded the same two ways.
// clang-format off
#define TAG_HELPERS(X)                                                                           \
  X(PROP_TYPE(0x3D150102u)) X(PROP_ID(0x3D04000Bu)) X(PROP_TAG(0x001Eu, 0x3001u))                \
  X(CHANGE_PROP_TYPE(0x3D09001Eu, 0x000Au))
// clang-format on

const NamedValue kOurConstants[] = {SHARED_CONSTANTS(NAMED_VALUE)};
// The ones that the toolchain's headers lack, checked against the published values below.
const NamedValue kOurOnlyConstants[] = {NAMED_VALUE(MAPI_FORCE_ACCESS) NAMED_VALUE(PR_EMSMDB_SECTION_UID)};
const NamedValue kOurTagHelpers[] = {TAG_HELPERS(NAMED_VALUE)};

}  // namespace

namespace platform {
#include <mapidefs.h>
#include <mapix.h>
#include <mapitags.h>
#include <mapicode.h>
}  // namespace platform

namespace {

const NamedValue kPlatformConstants[] = {SHARED_CONSTANTS(NAMED_VALUE)};

// The diagnostics' table of code names, in its order: the messaging and COM codes by the
// toolchain's macros of those names, the loader's Win32 codes as result codes.
#define WIN32_CODE(name) {#name, static_cast<uint32_t>(HRESULT_FROM_WIN32(name))},
const NamedValue kPlatformResultCodes[] = {
    NAMED_VALUE(MAPI_E_NOT_FOUND) NAMED_VALUE(MAPI_E_NO_ACCESS) NAMED_VALUE(MAPI_E_CALL_FAILED) NAMED_VALUE(
        MAPI_E_NOT_ENOUGH_MEMORY) NAMED_VALUE(MAPI_E_INVALID_PARAMETER) NAMED_VALUE(MAPI_E_NOT_INITIALIZED)
        NAMED_VALUE(MAPI_E_NO_SUPPORT) NAMED_VALUE(MAPI_E_LOGON_FAILED) NAMED_VALUE(MAPI_E_UNKNOWN_FLAGS)
            NAMED_VALUE(MAPI_E_TOO_COMPLEX) NAMED_VALUE(MAPI_E_TABLE_TOO_BIG)
                NAMED_VALUE(MAPI_E_NETWORK_ERROR) NAMED_VALUE(MAPI_E_DISK_ERROR) NAMED_VALUE(MAPI_E_TIMEOUT)
                    NAMED_VALUE(MAPI_E_USER_CANCEL) NAMED_VALUE(MAPI_E_BAD_CHARWIDTH)
                        NAMED_VALUE(MAPI_E_STRING_TOO_LONG) NAMED_VALUE(MAPI_E_CORRUPT_DATA)
                            NAMED_VALUE(MAPI_E_INVALID_ENTRYID) NAMED_VALUE(MAPI_E_UNCONFIGURED)
                                NAMED_VALUE(E_ACCESSDENIED) NAMED_VALUE(E_INVALIDARG)
                                    NAMED_VALUE(E_OUTOFMEMORY) NAMED_VALUE(E_FAIL) NAMED_VALUE(E_NOINTERFACE)
                                        NAMED_VALUE(E_NOTIMPL) WIN32_CODE(ERROR_FILE_NOT_FOUND)
                                            WIN32_CODE(ERROR_PATH_NOT_FOUND) WIN32_CODE(ERROR_BAD_EXE_FORMAT)
                                                WIN32_CODE(ERROR_MOD_NOT_FOUND)};
#undef WIN32_CODE
const NamedValue kPlatformTagHelpers[] = {TAG_HELPERS(NAMED_VALUE)};

#undef NAMED_VALUE

// With this compiler's ABI a pointer to a virtual member function holds one plus the byte
// offset of its vtable slot.
template <class Member>
size_t SlotOf(Member member) {
  struct Representation {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } representation;
  static_assert(sizeof(Member) == sizeof(Representation));
  std::memcpy(&representation, &member, sizeof representation);
  EXPECT_EQ(representation.pointer % sizeof(void*), 1u) << "not a virtual member";
  return (representation.pointer - 1) / sizeof(void*);
}

struct SlotCase {
  const char* method;
  size_t ours;
  size_t platform;
  size_t published;
};

#define SLOT(interface, method, published)                                                                 \
  SlotCase {                                                                                               \
#interface "::" #method, SlotOf(&::interface::method), SlotOf(&platform::interface::method), published \
  }

void ExpectSlots(const std::vector<SlotCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(c.ours, c.published) << c.method;
    EXPECT_EQ(c.platform, c.published) << c.method << " in the toolchain's headers";
  }
}

TEST(MessagingInterfaces, IUnknownSlots) {
  // IUnknown itself is the platform's own declaration; what we rely on is where Release sits.
  EXPECT_EQ(
      SlotOf(static_cast<HRESULT (STDMETHODCALLTYPE IUnknown::*)(REFIID, void**)>(&IUnknown::QueryInterface)),
      0u);
  EXPECT_EQ(SlotOf(&IUnknown::AddRef), 1u);
  EXPECT_EQ(SlotOf(&IUnknown::Release), 2u);
}

TEST(MessagingInterfaces, IMAPIPropAndIProfSectSlots) {
  ExpectSlots({
      SLOT(IMAPIProp, GetLastError, 3),
      SLOT(IMAPIProp, SaveChanges, 4),
      SLOT(IMAPIProp, GetProps, 5),
      SLOT(IMAPIProp, GetPropList, 6),
      SLOT(IMAPIProp, OpenProperty, 7),
      SLOT(IMAPIProp, SetProps, 8),
      SLOT(IMAPIProp, DeleteProps, 9),
      // The toolchain declares ulUIParam of CopyTo and CopyProps as ULONG; the published type is
      // ULONG_PTR, which ours has. The slots agree.
      SLOT(IMAPIProp, CopyTo, 10),
      SLOT(IMAPIProp, CopyProps, 11),
      SLOT(IMAPIProp, GetNamesFromIDs, 12),
      SLOT(IMAPIProp, GetIDsFromNames, 13),
      SLOT(IProfSect, GetProps, 5),
      SLOT(IProfSect, DeleteProps, 9),
  });
}

TEST(MessagingInterfaces, IMAPITableSlots) {
  ExpectSlots({
      SLOT(IMAPITable, GetLastError, 3),
      // The toolchain declares Advise's connection as ULONG* and Unadvise's as ULONG; the
      // published type is ULONG_PTR, which ours has. The slots agree.
      SLOT(IMAPITable, Advise, 4),
      SLOT(IMAPITable, Unadvise, 5),
      SLOT(IMAPITable, GetStatus, 6),
      SLOT(IMAPITable, SetColumns, 7),
      SLOT(IMAPITable, QueryColumns, 8),
      SLOT(IMAPITable, GetRowCount, 9),
      SLOT(IMAPITable, SeekRow, 10),
      SLOT(IMAPITable, SeekRowApprox, 11),
      SLOT(IMAPITable, QueryPosition, 12),
      SLOT(IMAPITable, FindRow, 13),
      SLOT(IMAPITable, Restrict, 14),
      SLOT(IMAPITable, CreateBookmark, 15),
      SLOT(IMAPITable, FreeBookmark, 16),
      SLOT(IMAPITable, SortTable, 17),
      SLOT(IMAPITable, QuerySortOrder, 18),
      SLOT(IMAPITable, QueryRows, 19),
      SLOT(IMAPITable, Abort, 20),
      SLOT(IMAPITable, ExpandRow, 21),
      SLOT(IMAPITable, CollapseRow, 22),
      SLOT(IMAPITable, WaitForCompletion, 23),
      SLOT(IMAPITable, GetCollapseState, 24),
      SLOT(IMAPITable, SetCollapseState, 25),
  });
}

TEST(MessagingInterfaces, IProfAdminSlots) {
  ExpectSlots({
      SLOT(IProfAdmin, GetLastError, 3),
      SLOT(IProfAdmin, GetProfileTable, 4),
      SLOT(IProfAdmin, CreateProfile, 5),
      SLOT(IProfAdmin, DeleteProfile, 6),
      SLOT(IProfAdmin, ChangeProfilePassword, 7),
      SLOT(IProfAdmin, CopyProfile, 8),
      SLOT(IProfAdmin, RenameProfile, 9),
      SLOT(IProfAdmin, SetDefaultProfile, 10),
      SLOT(IProfAdmin, AdminServices, 11),
  });
}

TEST(MessagingInterfaces, IMsgServiceAdminSlots) {
  ExpectSlots({
      SLOT(IMsgServiceAdmin, GetLastError, 3),
      SLOT(IMsgServiceAdmin, GetMsgServiceTable, 4),
      SLOT(IMsgServiceAdmin, CreateMsgService, 5),
      SLOT(IMsgServiceAdmin, DeleteMsgService, 6),
      SLOT(IMsgServiceAdmin, CopyMsgService, 7),
      SLOT(IMsgServiceAdmin, RenameMsgService, 8),
      SLOT(IMsgServiceAdmin, ConfigureMsgService, 9),
      SLOT(IMsgServiceAdmin, OpenProfileSection, 10),
      SLOT(IMsgServiceAdmin, MsgServiceTransportOrder, 11),
      SLOT(IMsgServiceAdmin, AdminProviders, 12),
      SLOT(IMsgServiceAdmin, SetPrimaryIdentity, 13),
      SLOT(IMsgServiceAdmin, GetProviderTable, 14),
  });
}

#undef SLOT

TEST(MessagingInterfaces, SectionOpenerSlot) {
  // The platform's internal opener is published nowhere and the toolchain does not declare it:
  // its one method follows the three of IUnknown.
  EXPECT_EQ(SlotOf(&ISectionOpener::OpenSection), 3u);
}

struct LayoutCase {
  const char* what;
  size_t ours;
  size_t platform;
};

#define SIZE_OF(ours, theirs) \
  LayoutCase { "sizeof " #ours, sizeof(::ours), sizeof(platform::theirs) }
#define FIELD_OF(ours, theirs, field) \
  LayoutCase { #ours "." #field, offsetof(::ours, field), offsetof(platform::theirs, field) }
#define RECORD_FIELD(record, field) FIELD_OF(record, record, field)
#define RECORD_SIZE(record) SIZE_OF(record, record)
#define MEMBER_SIZE(ours, theirs, member) \
  LayoutCase { "sizeof " #ours "." #member, sizeof(::ours::member), sizeof(platform::theirs::member) }

void ExpectLayouts(const std::vector<LayoutCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.ours, c.platform) << c.what;
}

TEST(MessagingRecords, ValuesAndTheirArrays) {
  ExpectLayouts({
      RECORD_SIZE(MAPIUID),
      RECORD_FIELD(MAPIUID, ab),
      RECORD_SIZE(SBinary),
      RECORD_FIELD(SBinary, cb),
      RECORD_FIELD(SBinary, lpb),
      // The toolchain calls the currency record CURRENCY (the platform's CY).
      SIZE_OF(CURRENCY_VALUE, CURRENCY),
      FIELD_OF(CURRENCY_VALUE, CURRENCY, Lo),
      FIELD_OF(CURRENCY_VALUE, CURRENCY, Hi),
      FIELD_OF(CURRENCY_VALUE, CURRENCY, int64),
      RECORD_SIZE(SShortArray),
      RECORD_FIELD(SShortArray, cValues),
      RECORD_FIELD(SShortArray, lpi),
      RECORD_SIZE(SLongArray),
      RECORD_FIELD(SLongArray, cValues),
      RECORD_FIELD(SLongArray, lpl),
      RECORD_SIZE(SRealArray),
      RECORD_FIELD(SRealArray, cValues),
      RECORD_FIELD(SRealArray, lpflt),
      RECORD_SIZE(SDoubleArray),
      RECORD_FIELD(SDoubleArray, cValues),
      RECORD_FIELD(SDoubleArray, lpdbl),
      RECORD_SIZE(SCurrencyArray),
      RECORD_FIELD(SCurrencyArray, cValues),
      RECORD_FIELD(SCurrencyArray, lpcur),
      RECORD_SIZE(SAppTimeArray),
      RECORD_FIELD(SAppTimeArray, cValues),
      RECORD_FIELD(SAppTimeArray, lpat),
      RECORD_SIZE(SDateTimeArray),
      RECORD_FIELD(SDateTimeArray, cValues),
      RECORD_FIELD(SDateTimeArray, lpft),
      RECORD_SIZE(SBinaryArray),
      RECORD_FIELD(SBinaryArray, cValues),
      RECORD_FIELD(SBinaryArray, lpbin),
      RECORD_SIZE(SLPSTRArray),
      RECORD_FIELD(SLPSTRArray, cValues),
      RECORD_FIELD(SLPSTRArray, lppszA),
      RECORD_SIZE(SWStringArray),
      RECORD_FIELD(SWStringArray, cValues),
      RECORD_FIELD(SWStringArray, lppszW),
      RECORD_SIZE(SGuidArray),
      RECORD_FIELD(SGuidArray, cValues),
      RECORD_FIELD(SGuidArray, lpguid),
      RECORD_SIZE(SLargeIntegerArray),
      RECORD_FIELD(SLargeIntegerArray, cValues),
      RECORD_FIELD(SLargeIntegerArray, lpli),
  });
}

TEST(MessagingRecords, PropertyValue) {
  // Every member of the value union sits at its start; what can differ is its size. The
  // toolchain's union is named _PV.
  ExpectLayouts({
      SIZE_OF(PropValueUnion, _PV),
      MEMBER_SIZE(PropValueUnion, _PV, i),
      MEMBER_SIZE(PropValueUnion, _PV, l),
      MEMBER_SIZE(PropValueUnion, _PV, ul),
      MEMBER_SIZE(PropValueUnion, _PV, flt),
      MEMBER_SIZE(PropValueUnion, _PV, dbl),
      MEMBER_SIZE(PropValueUnion, _PV, b),
      MEMBER_SIZE(PropValueUnion, _PV, cur),
      MEMBER_SIZE(PropValueUnion, _PV, at),
      MEMBER_SIZE(PropValueUnion, _PV, ft),
      MEMBER_SIZE(PropValueUnion, _PV, lpszA),
      MEMBER_SIZE(PropValueUnion, _PV, bin),
      MEMBER_SIZE(PropValueUnion, _PV, lpszW),
      MEMBER_SIZE(PropValueUnion, _PV, lpguid),
      MEMBER_SIZE(PropValueUnion, _PV, li),
      MEMBER_SIZE(PropValueUnion, _PV, MVi),
      MEMBER_SIZE(PropValueUnion, _PV, MVl),
      MEMBER_SIZE(PropValueUnion, _PV, MVflt),
      MEMBER_SIZE(PropValueUnion, _PV, MVdbl),
      MEMBER_SIZE(PropValueUnion, _PV, MVcur),
      MEMBER_SIZE(PropValueUnion, _PV, MVat),
      MEMBER_SIZE(PropValueUnion, _PV, MVft),
      MEMBER_SIZE(PropValueUnion, _PV, MVbin),
      MEMBER_SIZE(PropValueUnion, _PV, MVszA),
      MEMBER_SIZE(PropValueUnion, _PV, MVszW),
      MEMBER_SIZE(PropValueUnion, _PV, MVguid),
      MEMBER_SIZE(PropValueUnion, _PV, MVli),
      MEMBER_SIZE(PropValueUnion, _PV, err),
      MEMBER_SIZE(PropValueUnion, _PV, x),
      RECORD_SIZE(SPropValue),
      RECORD_FIELD(SPropValue, ulPropTag),
      RECORD_FIELD(SPropValue, dwAlignPad),
      RECORD_FIELD(SPropValue, Value),
  });
  // The platform's own figures: 16 bytes with the union at 8 in a 32-bit process, 24 in a
  // 64-bit one; a 64-bit integer is stored low half first.
  EXPECT_EQ(sizeof(SPropValue), sizeof(void*) == 4 ? 16u : 24u);
  EXPECT_EQ(offsetof(SPropValue, Value), 8u);
  SPropValue value{};
  value.Value.cur.int64 = 0x1122334455667788LL;
  EXPECT_EQ(value.Value.cur.Lo, 0x55667788u);
  EXPECT_EQ(value.Value.cur.Hi, 0x11223344);
}

TEST(MessagingRecords, TagsProblemsRowsAndErrors) {
  ExpectLayouts({
      RECORD_SIZE(SPropTagArray),
      RECORD_FIELD(SPropTagArray, cValues),
      RECORD_FIELD(SPropTagArray, aulPropTag),
      RECORD_SIZE(SPropProblem),
      RECORD_FIELD(SPropProblem, ulIndex),
      RECORD_FIELD(SPropProblem, ulPropTag),
      RECORD_FIELD(SPropProblem, scode),
      RECORD_SIZE(SPropProblemArray),
      RECORD_FIELD(SPropProblemArray, cProblem),
      RECORD_FIELD(SPropProblemArray, aProblem),
      RECORD_SIZE(SSortOrder),
      RECORD_FIELD(SSortOrder, ulPropTag),
      RECORD_FIELD(SSortOrder, ulOrder),
      RECORD_SIZE(SSortOrderSet),
      RECORD_FIELD(SSortOrderSet, cSorts),
      RECORD_FIELD(SSortOrderSet, cCategories),
      RECORD_FIELD(SSortOrderSet, cExpanded),
      RECORD_FIELD(SSortOrderSet, aSort),
      RECORD_SIZE(SRow),
      RECORD_FIELD(SRow, ulAdrEntryPad),
      RECORD_FIELD(SRow, cValues),
      RECORD_FIELD(SRow, lpProps),
      RECORD_SIZE(SRowSet),
      RECORD_FIELD(SRowSet, cRows),
      RECORD_FIELD(SRowSet, aRow),
      RECORD_SIZE(MAPIERROR),
      RECORD_FIELD(MAPIERROR, ulVersion),
      RECORD_FIELD(MAPIERROR, lpszError),
      RECORD_FIELD(MAPIERROR, lpszComponent),
      RECORD_FIELD(MAPIERROR, ulLowLevelError),
      RECORD_FIELD(MAPIERROR, ulContext),
  });
  // A tag array sized for three tags is laid out as SPropTagArray with room for three.
  EXPECT_EQ(sizeof(SizedSPropTagArray<3>), offsetof(SPropTagArray, aulPropTag) + 3 * sizeof(ULONG));
  // The toolchain declares BOOKMARK as ULONG; the published type is ULONG_PTR (8 bytes in a
  // 64-bit process), which ours is.
  EXPECT_EQ(sizeof(BOOKMARK), sizeof(ULONG_PTR));
}

TEST(MessagingRecords, Restrictions) {
  ExpectLayouts({
      RECORD_SIZE(SAndRestriction),
      RECORD_FIELD(SAndRestriction, cRes),
      RECORD_FIELD(SAndRestriction, lpRes),
      RECORD_SIZE(SOrRestriction),
      RECORD_FIELD(SOrRestriction, cRes),
      RECORD_FIELD(SOrRestriction, lpRes),
      RECORD_SIZE(SNotRestriction),
      RECORD_FIELD(SNotRestriction, ulReserved),
      RECORD_FIELD(SNotRestriction, lpRes),
      RECORD_SIZE(SContentRestriction),
      RECORD_FIELD(SContentRestriction, ulFuzzyLevel),
      RECORD_FIELD(SContentRestriction, ulPropTag),
      RECORD_FIELD(SContentRestriction, lpProp),
      RECORD_SIZE(SPropertyRestriction),
      RECORD_FIELD(SPropertyRestriction, relop),
      RECORD_FIELD(SPropertyRestriction, ulPropTag),
      RECORD_FIELD(SPropertyRestriction, lpProp),
      RECORD_SIZE(SComparePropsRestriction),
      RECORD_FIELD(SComparePropsRestriction, relop),
      RECORD_FIELD(SComparePropsRestriction, ulPropTag1),
      RECORD_FIELD(SComparePropsRestriction, ulPropTag2),
      RECORD_SIZE(SBitMaskRestriction),
      RECORD_FIELD(SBitMaskRestriction, relBMR),
      RECORD_FIELD(SBitMaskRestriction, ulPropTag),
      RECORD_FIELD(SBitMaskRestriction, ulMask),
      RECORD_SIZE(SSizeRestriction),
      RECORD_FIELD(SSizeRestriction, relop),
      RECORD_FIELD(SSizeRestriction, ulPropTag),
      RECORD_FIELD(SSizeRestriction, cb),
      RECORD_SIZE(SExistRestriction),
      RECORD_FIELD(SExistRestriction, ulReserved1),
      RECORD_FIELD(SExistRestriction, ulPropTag),
      RECORD_FIELD(SExistRestriction, ulReserved2),
      RECORD_SIZE(SSubRestriction),
      RECORD_FIELD(SSubRestriction, ulSubObject),
      RECORD_FIELD(SSubRestriction, lpRes),
      RECORD_SIZE(SCommentRestriction),
      RECORD_FIELD(SCommentRestriction, cValues),
      RECORD_FIELD(SCommentRestriction, lpRes),
      RECORD_FIELD(SCommentRestriction, lpProp),
      RECORD_SIZE(SRestriction),
      RECORD_FIELD(SRestriction, rt),
      RECORD_FIELD(SRestriction, res),
      RECORD_FIELD(SRestriction, res.resCompareProps),
      RECORD_FIELD(SRestriction, res.resAnd),
      RECORD_FIELD(SRestriction, res.resOr),
      RECORD_FIELD(SRestriction, res.resNot),
      RECORD_FIELD(SRestriction, res.resContent),
      RECORD_FIELD(SRestriction, res.resProperty),
      RECORD_FIELD(SRestriction, res.resBitMask),
      RECORD_FIELD(SRestriction, res.resSize),
      RECORD_FIELD(SRestriction, res.resExist),
      RECORD_FIELD(SRestriction, res.resSub),
      RECORD_FIELD(SRestriction, res.resComment),
  });
}

#undef SIZE_OF
#undef FIELD_OF
#undef RECORD_FIELD
#undef RECORD_SIZE
#undef MEMBER_SIZE

void ExpectSameValues(const NamedValue* ours, const NamedValue* theirs, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(ours[i].value, theirs[i].value) << ours[i].name;
  }
}

TEST(MessagingConstants, EqualTheToolchainsValues) {
  static_assert(std::size(kOurConstants) == std::size(kPlatformConstants));
  ExpectSameValues(kOurConstants, kPlatformConstants, std::size(kOurConstants));
  static_assert(std::size(kOurTagHelpers) == std::size(kPlatformTagHelpers));
  ExpectSameValues(kOurTagHelpers, kPlatformTagHelpers, std::size(kOurTagHelpers));
}

TEST(MessagingConstants, TheOnesTheToolchainLacksEqualThePublishedValues) {
  const NamedValue published[] = {
      {"MAPI_FORCE_ACCESS", 0x00080000},      // not in the toolchain's mapidefs.h
      {"PR_EMSMDB_SECTION_UID", 0x3D150102},  // an Exchange property: not in its mapitags.h
  };
  static_assert(std::size(kOurOnlyConstants) == std::size(published));
  for (size_t i = 0; i < std::size(published); ++i) {
    EXPECT_STREQ(kOurOnlyConstants[i].name, published[i].name);
    EXPECT_EQ(kOurOnlyConstants[i].value, published[i].value) << published[i].name;
  }
}

TEST(ResultCodeNames, EqualTheToolchainsNamesAndValues) {
  const std::span<const ResultCodeName> ours = ResultCodeNames();
  ASSERT_EQ(ours.size(), std::size(kPlatformResultCodes));
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_STREQ(ours[i].name, kPlatformResultCodes[i].name);
    EXPECT_EQ(static_cast<uint32_t>(ours[i].code), kPlatformResultCodes[i].value)
        << kPlatformResultCodes[i].name;
  }
}

TEST(ResultCodeNames, ACodeIsNamedByItsFirstNameAndAnUnknownOneNotAtAll) {
  EXPECT_STREQ(NameOfResultCode(static_cast<HRESULT>(0x80070005)),
               "MAPI_E_NO_ACCESS");  // also E_ACCESSDENIED
  EXPECT_STREQ(NameOfResultCode(static_cast<HRESULT>(0x80004001)), "E_NOTIMPL");
  EXPECT_STREQ(NameOfResultCode(static_cast<HRESULT>(0x8007007E)), "ERROR_MOD_NOT_FOUND");
  EXPECT_EQ(NameOfResultCode(S_OK), nullptr);
  EXPECT_EQ(NameOfResultCode(static_cast<HRESULT>(0x80041234)), nullptr);
}

}  // namespace
