// The forwarding entry points: the table against the published list, every entry point
// forwarding to the echo provider (arguments and result passed through, stack balanced; in the
// 64-bit build also the callee-saved and floating-point argument registers kept), every entry
// point failing cleanly without a provider, and the resolution rules: when a lookup is made,
// remembered, and made again. Over a platform that counts every call.
#include "loader/forwarding_entry_points.h"

#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "loader/provider_binding.h"
#include "messaging/functions.h"
#include "testing/provider_unbinding.h"
#include "common/unique_library.h"
#include "tests/echo_provider/echo_value.h"
#include "tests/entry_point_arguments.h"
#include "tests/forwarding_entry_point_table.h"
#include "tests/loader_fake_platform.h"
#if defined(_WIN64)
#include "tests/loader_call_x64.h"
#else
#include "tests/loader_call_stdcall.h"
#endif
#include "tests/support/run_process.h"

// Counts allocations while `countingAllocations` is set, to show that a resolved call makes
// none.
namespace {
bool countingAllocations = false;
int allocationCount = 0;
void* Allocate(std::size_t size) {
  if (countingAllocations) ++allocationCount;
  return HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1);
}
void Release(void* p) {
  if (p != nullptr) HeapFree(GetProcessHeap(), 0, p);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

// A bare-key entry point's symbol still carries its byte count (_MAPILogon@24) on the 32-bit
// platform; on the 64-bit one every symbol is the plain name.
extern "C" ULONG WINAPI MAPILogon(ULONG_PTR uiParam, LPSTR profileName, LPSTR password, ULONG flags,
                                  ULONG reserved, void** session);

namespace {

// The published keys, in the order of definition.
const char* const kKeys[] = {
    "HrCompareABEntryIDsWithExchangeContext@36",
    "HrDoABDetailsWithExchangeContext@48",
    "HrDoABDetailsWithProviderUID@44",
    "HrGetGALFromEmsmdbUID@20",
    "HrOpenABEntryWithExchangeContext@36",
    "HrOpenABEntryWithProviderUID@32",
    "HrOpenABEntryWithProviderUIDSupport@32",
    "BuildDisplayTable@40",
    "ChangeIdleRoutine@28",
    "CloseIMsgSession@4",
    "CreateIProp@24",
    "CreateTable@36",
    "DeinitMapiUtil@0",
    "DeregisterIdleRoutine@4",
    "EnableIdleRoutine@8",
    "FBadColumnSet@4",
    "FBadEntryList@4",
    "FBadProp@4",
    "FBadPropTag@4",
    "FBadRestriction@4",
    "FBadRglpNameID@8",
    "FBadRglpszW@8",
    "FBadRow@4",
    "FBadRowSet@4",
    "FBadSortOrderSet@4",
    "FBinFromHex@8",
    "FEqualNames@8",
    "FPropCompareProp@12",
    "FPropContainsProp@12",
    "FPropExists@8",
    "FreePadrlist@4",
    "FreeProws@4",
    "FtAdcFt@20",
    "FtAddFt@16",
    "FtMulDw@12",
    "FtMulDwDw@8",
    "FtNegFt@8",
    "FtSubFt@16",
    "FtgRegisterIdleRoutine@20",
    "GetAttribIMsgOnIStg@12",
    "GetDefCachedMode@4",
    "GetDefCachedModeDownloadPubFoldFavs@4",
    "GetTnefStreamCodepage@12",
    "HexFromBin@12",
    "HrAddColumns@16",
    "HrAddColumnsEx@20",
    "HrAllocAdviseSink@12",
    "HrComposeEID@28",
    "HrComposeMsgID@24",
    "HrCreateNewWrappedObject@28",
    "HrCreateOfflineObj@12",
    "HrDecomposeEID@28",
    "HrDecomposeMsgID@24",
    "HrDispatchNotifications@4",
    "HrEntryIDFromSz@12",
    "HrGetAutoDiscoverXML@20",
    "HrGetOneProp@12",
    "HrIStorageFromStream@16",
    "HrOpenABEntryUsingDefaultContext@32",
    "HrOpenABEntryWithResolvedRow@32",
    "HrOpenABEntryWithSupport@28",
    "HrOpenOfflineObj@20",
    "HrQueryAllRows@24",
    "HrSetOneProp@8",
    "HrSzFromEntryID@12",
    "HrThisThreadAdviseSink@8",
    "HrValidateIPMSubtree@20",
    "HrValidateParameters@8",
    "IsBadBoundedStringPtr@8",
    "LPropCompareProp@8",
    "LaunchWizard@20",
    "LpValFindProp@12",
    "MAPIAddress",
    "MAPIAdminProfiles@8",
    "MAPIAllocateBuffer@8",
    "MAPIAllocateMore@12",
    "MAPICrashRecovery@4",
    "MAPIDeinitIdle@0",
    "MAPIDeleteMail",
    "MAPIDetails",
    "MAPIFindNext",
    "MAPIFreeBuffer@4",
    "MAPIGetDefaultMalloc@0",
    "MAPIInitIdle@4",
    "MAPIInitialize@4",
    "MAPILogoff",
    "MAPILogon",
    "MAPILogonEx@20",
    "MAPIOpenFormMgr@8",
    "MAPIOpenLocalFormContainer@4",
    "MAPIReadMail",
    "MAPIReallocateBuffer@12",
    "MAPIResolveName",
    "MAPISaveMail",
    "MAPISendDocuments",
    "MAPISendMail",
    "MAPIUninitialize@0",
    "MNLS_CompareStringW@24",
    "MNLS_IsBadStringPtrW@8",
    "MNLS_MultiByteToWideChar@24",
    "MNLS_WideCharToMultiByte@32",
    "MNLS_lstrcmpW@8",
    "MNLS_lstrcpyW@8",
    "MNLS_lstrlenW@4",
    "MapStorageSCode@4",
    "OpenIMsgOnIStg@44",
    "OpenIMsgSession@12",
    "OpenStreamOnFile@24",
    "OpenStreamOnFileW@24",
    "OpenTnefStream@28",
    "OpenTnefStreamEx@32",
    "PpropFindProp@12",
    "PropCopyMore@16",
    "RTFSync@12",
    "ScBinFromHexBounded@12",
    "ScCopyNotifications@16",
    "ScCopyProps@16",
    "ScCountNotifications@12",
    "ScCountProps@12",
    "ScCreateConversationIndex@16",
    "ScDupPropset@16",
    "ScInitMapiUtil@4",
    "ScLocalPathFromUNC@12",
    "ScMAPIXFromSMAPI",
    "ScRelocNotifications@20",
    "ScRelocProps@20",
    "ScUNCFromLocalPath@12",
    "SetAttribIMsgOnIStg@16",
    "SzFindCh@8",
    "SzFindLastCh@8",
    "SzFindSz@8",
    "UFromSz@4",
    "UlAddRef@4",
    "UlFromSzHex@4",
    "UlPropSize@4",
    "UlRelease@4",
    "WrapCompressedRTFStream@12",
    "WrapCompressedRTFStreamEx@16",
    "WrapStoreEntryID@24",
    "__CPPValidateParameters@8",
    "__ValidateParameters@8",
};

const std::map<std::string, ULONG> kBareKeys = {
    {"MAPIAddress", 44},  {"MAPIDeleteMail", 20},    {"MAPIDetails", 20},  {"MAPIFindNext", 28},
    {"MAPILogoff", 16},   {"MAPILogon", 24},         {"MAPIReadMail", 24}, {"MAPIResolveName", 24},
    {"MAPISaveMail", 24}, {"MAPISendDocuments", 20}, {"MAPISendMail", 20}, {"ScMAPIXFromSMAPI", 16},
};

const std::set<std::string> kFailWithOne = {
    "FBadColumnSet",        "FBadEntryList", "FBadProp", "FBadPropTag", "FBadRestriction",
    "FBadRglpNameID",       "FBadRglpszW",   "FBadRow",  "FBadRowSet",  "FBadSortOrderSet",
    "MNLS_IsBadStringPtrW", "UlAddRef",      "UlRelease"};
const std::set<std::string> kFailWithZero = {"FBinFromHex",
                                             "FEqualNames",
                                             "FPropCompareProp",
                                             "FPropContainsProp",
                                             "FPropExists",
                                             "FtgRegisterIdleRoutine",
                                             "GetDefCachedMode",
                                             "GetDefCachedModeDownloadPubFoldFavs",
                                             "IsBadBoundedStringPtr",
                                             "LPropCompareProp",
                                             "LpValFindProp",
                                             "MAPIFreeBuffer",
                                             "MAPIGetDefaultMalloc",
                                             "MNLS_CompareStringW",
                                             "MNLS_lstrcmpW",
                                             "MNLS_lstrcpyW",
                                             "MNLS_lstrlenW",
                                             "PpropFindProp",
                                             "SzFindCh",
                                             "SzFindLastCh",
                                             "SzFindSz",
                                             "UFromSz",
                                             "UlFromSzHex",
                                             "UlPropSize"};
const std::set<std::string> kFileTimeResults = {"FtAdcFt",   "FtAddFt", "FtMulDw",
                                                "FtMulDwDw", "FtNegFt", "FtSubFt"};
const std::set<std::string> kNoResult = {
    "ChangeIdleRoutine", "CloseIMsgSession", "DeinitMapiUtil",  "DeregisterIdleRoutine",
    "EnableIdleRoutine", "FreePadrlist",     "FreeProws",       "HexFromBin",
    "MAPICrashRecovery", "MAPIDeinitIdle",   "MAPIUninitialize"};

constexpr ULONG kFail = 0x80004005;

std::string NameOf(const std::string& key) { return key.substr(0, key.find('@')); }

// The key that this build looks up for a published key: the published key itself on the 32-bit
// platform, the bare name on the 64-bit one ("MAPIInitialize@4" -> "MAPIInitialize").
std::string PlatformKey(const std::string& publishedKey) {
#if defined(_WIN64)
  return NameOf(publishedKey);
#else
  return publishedKey;
#endif
}

// Arguments as the callee receives them: 4-byte stack slots on the 32-bit platform, one 8-byte
// slot per argument on the 64-bit one.
#if defined(_WIN64)
using Slot = uint64_t;
// The 64-bit argument count of every entry point, in the table's order.
#define ARGUMENT_COUNT_64(name, argumentBytes, keyForm, resultKind, failureResult) \
  KORVANE_ARGUMENT_COUNT_64(name, argumentBytes),
constexpr uint32_t kArgumentCounts64[] = {KORVANE_ENTRY_POINTS(ARGUMENT_COUNT_64)};
#undef ARGUMENT_COUNT_64
static_assert(std::size(kArgumentCounts64) == KORVANE_ENTRY_POINT_COUNT);
#else
using Slot = uint32_t;
#endif

size_t SlotCount(size_t index) {
#if defined(_WIN64)
  return kArgumentCounts64[index];
#else
  return ForwardingEntryPointTable[index].argumentBytes / 4;
#endif
}

const EntryPointDescription& Describe(const std::string& key) {
  for (const auto& d : ForwardingEntryPointTable) {
    if (key == d.key) return d;
  }
  ADD_FAILURE() << "no entry point " << key;
  return ForwardingEntryPointTable[0];
}

// Distinct arguments for entry point `index`, up to the 12 that the widest one takes; in the
// 64-bit build with distinct high halves too.
std::vector<Slot> ArgumentsFor(size_t index) {
  std::vector<Slot> arguments(SlotCount(index));
  for (size_t k = 0; k < arguments.size(); ++k) {
    const uint32_t low =
        0xA5000000u ^ static_cast<uint32_t>(index << 12) ^ static_cast<uint32_t>(k * 0x01030507u + k);
    arguments[k] = low;
#if defined(_WIN64)
    arguments[k] |=
        static_cast<uint64_t>(0x5A000000u ^ static_cast<uint32_t>(index << 8) ^ static_cast<uint32_t>(k))
        << 32;
#endif
  }
  return arguments;
}

// What a call through a thunk gave back: the result (EAX, and EDX or the high half of RAX) and
// how the stack and the registers that the callee must keep came out of it.
struct CallOutcome {
  uint32_t low;
  uint32_t high;
  int64_t stackDelta;    // 0 when the callee left the stack as the platform requires
  bool calleeSavedKept;  // checked in the 64-bit build only
};

CallOutcome Call(const EntryPointDescription& d, const std::vector<Slot>& arguments) {
#if defined(_WIN64)
  X64CallOutcome outcome{};
  CallX64(d.thunk, arguments.data(), static_cast<uint32_t>(arguments.size()), &outcome);
  return CallOutcome{static_cast<uint32_t>(outcome.rax), static_cast<uint32_t>(outcome.rax >> 32),
                     outcome.stackDelta, outcome.calleeSavedKept != 0};
#else
  StdcallOutcome outcome{};
  CallStdcall(d.thunk, arguments.data(), static_cast<uint32_t>(arguments.size()), &outcome);
  return CallOutcome{outcome.eax, outcome.edx, outcome.stackDelta, true};
#endif
}

EchoCall LastEchoCall(HMODULE echo) {
  EchoCall call{};
  auto lastCall = reinterpret_cast<EchoLastCallFunction>(
      reinterpret_cast<void (*)(void)>(::GetProcAddress(echo, "EchoLastCall")));
  if (lastCall != nullptr) lastCall(&call);
  return call;
}

// One argument of a typed call, as the callee receives it: a 4-byte value or a pointer.
struct TypedArgument {
  uint64_t value;
  uint32_t bytes;
};
TypedArgument Word(uint32_t value) { return TypedArgument{value, 4}; }
TypedArgument Pointer(const void* pointer) {
  return TypedArgument{static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)), sizeof pointer};
}

// Checks that the last call `module` answered was the export of `publishedKey` with these
// arguments, and returns the value it answered (the low half). Call it after the call under
// test, as a statement of its own.
uint32_t ExpectLastCall(HMODULE module, const char* publishedKey,
                        const std::vector<TypedArgument>& arguments) {
  const std::string key = PlatformKey(publishedKey);
  SCOPED_TRACE(key);
  EchoCall last = LastEchoCall(module);
  EXPECT_STREQ(last.key != nullptr ? last.key : "(none)", key.c_str());
#if defined(_WIN64)
  // A 4-byte argument fills the low half of its slot; the high half of a slot on the stack is
  // whatever the caller left there, so the answer is checked against the slots as they arrived.
  EXPECT_EQ(last.argumentCount, arguments.size());
  for (size_t k = 0; k < arguments.size() && k < std::size(last.arguments); ++k) {
    const uint64_t mask = arguments[k].bytes == 8 ? ~uint64_t{0} : uint64_t{0xFFFFFFFF};
    EXPECT_EQ(last.arguments[k] & mask, arguments[k].value) << "argument " << k;
  }
  const EchoValue expected =
      ComputeEchoValue(key.c_str(), last.arguments, static_cast<uint32_t>(arguments.size() * 8));
#else
  std::vector<uint32_t> words;
  for (const auto& argument : arguments) words.push_back(static_cast<uint32_t>(argument.value));
  const EchoValue expected =
      ComputeEchoValue(key.c_str(), words.data(), static_cast<uint32_t>(words.size() * 4));
#endif
  EXPECT_EQ(last.value.low, expected.low);
  return expected.low;
}

TEST(ForwardingEntryPointTable, MatchesThePublishedKeysAndResults) {
  ASSERT_EQ(std::size(kKeys), std::size(ForwardingEntryPointTable));
  std::set<std::string> seen;
  int bare = 0;
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    const EntryPointDescription& d = ForwardingEntryPointTable[i];
    const std::string key = d.key;
    const std::string published = kKeys[i];
    SCOPED_TRACE(published);
    // The 64-bit build looks every export up by its bare name.
    EXPECT_EQ(key, PlatformKey(published));
    EXPECT_TRUE(seen.insert(key).second) << "twice";
    const std::string name = NameOf(published);
    auto at = published.find('@');
    if (at == std::string::npos) {
      ++bare;
      const auto bareKey = kBareKeys.find(published);
      if (bareKey == kBareKeys.end()) {
        ADD_FAILURE() << "not a known bare key";
      } else {
        EXPECT_EQ(d.argumentBytes, bareKey->second);
      }
    } else {
      EXPECT_EQ(std::to_string(d.argumentBytes), published.substr(at + 1));
    }
    if (kNoResult.count(name)) {
      EXPECT_EQ(d.resultKind, NoResult);
    } else if (kFileTimeResults.count(name)) {
      EXPECT_EQ(d.resultKind, FileTimeResult);
      EXPECT_EQ(d.failureResult, 0u);
    } else {
      EXPECT_EQ(d.resultKind, ValueResult);
      EXPECT_EQ(d.failureResult, kFailWithOne.count(name) ? 1u : kFailWithZero.count(name) ? 0u : kFail);
    }
    EXPECT_NE(d.thunk, nullptr);
    EXPECT_NE(d.record, nullptr);
  }
  EXPECT_EQ(bare, 12);
}

// Every argument of these takes one slot on the 64-bit platform, a FILETIME by value included
// (their published prototypes); every other entry point takes one argument per 4 bytes.
TEST(ForwardingEntryPointTable, ArgumentCountsOfThe64BitPlatform) {
  const std::map<std::string, uint32_t> kFileTimeTakers = {
      {"FtAdcFt", 3},    // FILETIME, FILETIME, LPWORD
      {"FtAddFt", 2},    // FILETIME, FILETIME
      {"FtMulDw", 2},    // DWORD, FILETIME
      {"FtMulDwDw", 2},  // DWORD, DWORD
      {"FtNegFt", 1},    // FILETIME
      {"FtSubFt", 2},    // FILETIME, FILETIME
  };
#define CHECK_COUNT(name, argumentBytes, keyForm, resultKind, failureResult)                       \
  if (kFileTimeTakers.count(#name)) {                                                              \
    EXPECT_EQ(KORVANE_ARGUMENT_COUNT_64(name, argumentBytes), kFileTimeTakers.at(#name)) << #name; \
  } else {                                                                                         \
    EXPECT_EQ(KORVANE_ARGUMENT_COUNT_64(name, argumentBytes), (argumentBytes) / 4) << #name;       \
  }
  KORVANE_ENTRY_POINTS(CHECK_COUNT)
#undef CHECK_COUNT
}

TEST(ForwardingEntryPointTable, TheToolsDeclarationsAreTheEntryPoints) {
  struct Case {
    const char* key;
    const void* function;
  } cases[] = {
      {"MAPIInitialize@4", reinterpret_cast<const void*>(&MAPIInitialize)},
      {"MAPIUninitialize@0", reinterpret_cast<const void*>(&MAPIUninitialize)},
      {"MAPIAdminProfiles@8", reinterpret_cast<const void*>(&MAPIAdminProfiles)},
      {"HrQueryAllRows@24", reinterpret_cast<const void*>(&HrQueryAllRows)},
      {"FreeProws@4", reinterpret_cast<const void*>(&FreeProws)},
      {"MAPIFreeBuffer@4", reinterpret_cast<const void*>(&MAPIFreeBuffer)},
      {"MAPIAllocateBuffer@8", reinterpret_cast<const void*>(&MAPIAllocateBuffer)},
      {"MAPIAllocateMore@12", reinterpret_cast<const void*>(&MAPIAllocateMore)},
      {"MAPILogon", reinterpret_cast<const void*>(&MAPILogon)},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(PlatformKey(c.key)).thunk, c.function) << c.key;
}

// The scripted platform, which can also run something once inside the next lookup, before
// answering it: a binding made while a resolution looks its key up.
class HookedLoaderPlatform : public FakeLoaderPlatform {
 public:
  std::function<void()> duringNextLookup;
  FARPROC GetProcAddress(HMODULE module, const char* name) override {
    if (auto hook = std::exchange(duringNextLookup, nullptr)) hook();
    return FakeLoaderPlatform::GetProcAddress(module, name);
  }
};

// A second echo provider, loaded from a copy of the DLL, so that it is a module of its own.
struct EchoCopy {
  explicit EchoCopy(const std::string& echoPath) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    path = std::string(temp) + "korvane_forwarding_echo_copy.dll";
    if (CopyFileA(echoPath.c_str(), path.c_str(), FALSE)) *module.Out() = ::LoadLibraryA(path.c_str());
  }
  // Unbinds it first, should it still be the bound module, so that the file can go.
  ~EchoCopy() {
    UnbindProviderModule();
    module.reset();
    DeleteFileA(path.c_str());
  }
  EchoCopy(const EchoCopy&) = delete;
  EchoCopy& operator=(const EchoCopy&) = delete;

  std::string path;
  UniqueLibrary module;
};

// The binding starts empty in every test and is left empty; the platform is scripted and counts
// every call. Real modules (the echo provider) are bound through the scripted "olmapi32.dll".
class ForwardingEntryPointsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    echoPath_ = BuildDirectory() + "\\echo_provider.dll";
    echo_ = ::LoadLibraryA(echoPath_.c_str());
  }
  void SetUp() override {
    ASSERT_NE(echo_, nullptr) << echoPath_;
    UnbindProviderModule();
    platform.ResetLog();
  }
  void TearDown() override { UnbindProviderModule(); }

  // The next resolution finds `module` already loaded as "olmapi32.dll" and binds it.
  void OfferLoaded(HMODULE module) {
    platform.realModules.insert(module);
    platform.loadedModules.clear();
    platform.loadedModules[L"olmapi32.dll"] = module;
  }

  static inline std::string echoPath_;
  static inline HMODULE echo_ = nullptr;
  HookedLoaderPlatform platform;
  ScopedLoaderPlatform installed{&platform};
};

// What one call through a thunk gave, against what the echo computes from its key and arguments.
void ExpectEchoed(const EntryPointDescription& d, const std::vector<Slot>& arguments,
                  const CallOutcome& outcome, const EchoCall& before, const EchoCall& after) {
  SCOPED_TRACE(d.key);
  EchoValue expected =
      ComputeEchoValue(d.key, arguments.data(), static_cast<uint32_t>(arguments.size() * sizeof(Slot)));
  EXPECT_EQ(outcome.stackDelta, 0);
  EXPECT_TRUE(outcome.calleeSavedKept);
  EXPECT_EQ(after.callCount, before.callCount + 1);
  ASSERT_NE(after.key, nullptr);
  EXPECT_STREQ(after.key, d.key);
  EXPECT_EQ(after.value.low, expected.low);
  EXPECT_EQ(after.value.high, expected.high);
  if (d.resultKind != NoResult) {
    EXPECT_EQ(outcome.low, expected.low);
  }
  if (d.resultKind == FileTimeResult) {
    EXPECT_EQ(outcome.high, expected.high);
  }
#if defined(_WIN64)
  // The helper passes the first four arguments' bits in XMM0-XMM3 too, as a caller of a
  // function with floating-point parameters would.
  EXPECT_EQ(after.argumentCount, arguments.size());
  for (size_t k = 0; k < arguments.size() && k < 4; ++k) {
    EXPECT_EQ(after.floatRegisters[k], arguments[k]) << "XMM" << k;
  }
#endif
}

TEST_F(ForwardingEntryPointsTest, EveryEntryPointForwardsItsArgumentsAndResult) {
  OfferLoaded(echo_);
  std::vector<std::string> keys;
  for (size_t i = 0; i < std::size(ForwardingEntryPointTable); ++i) {
    const EntryPointDescription& d = ForwardingEntryPointTable[i];
    keys.push_back(d.key);
    std::vector<Slot> arguments = ArgumentsFor(i);
    EchoCall before = LastEchoCall(echo_);
    CallOutcome outcome = Call(d, arguments);
    ExpectEchoed(d, arguments, outcome, before, LastEchoCall(echo_));
    EXPECT_EQ(d.record->resolvedAddress, ::GetProcAddress(echo_, d.key)) << d.key;
    EXPECT_EQ(d.record->resolvedGeneration, BindingGeneration) << d.key;
  }
  // One binding for all, and one lookup each, by its exact key (a bare key with no "@" part).
  EXPECT_EQ(platform.Count("GetModuleHandleExW"), 1);
  EXPECT_EQ(platform.lookups, keys);
}

TEST_F(ForwardingEntryPointsTest, AResolvedCallMakesNoLookupAllocationOrPlatformCall) {
  OfferLoaded(echo_);
  constexpr size_t kCount = std::size(ForwardingEntryPointTable);
  std::vector<std::vector<Slot>> arguments;
  for (size_t i = 0; i < kCount; ++i) {
    arguments.push_back(ArgumentsFor(i));
    Call(ForwardingEntryPointTable[i], arguments[i]);  // resolves
  }
  std::vector<CallOutcome> outcomes(kCount);
  std::vector<EchoCall> before(kCount), after(kCount);
  std::vector<ForwardingEntryPoint> records(kCount);
  for (size_t i = 0; i < kCount; ++i) records[i] = *ForwardingEntryPointTable[i].record;
  platform.ResetLog();
  allocationCount = 0;
  countingAllocations = true;
  for (size_t i = 0; i < kCount; ++i) {
    const EntryPointDescription& d = ForwardingEntryPointTable[i];
    before[i] = LastEchoCall(echo_);
    outcomes[i] = Call(d, arguments[i]);
    after[i] = LastEchoCall(echo_);
  }
  countingAllocations = false;
  EXPECT_EQ(platform.TotalCalls(), 0);
  EXPECT_EQ(allocationCount, 0);
  for (size_t i = 0; i < kCount; ++i) {
    const EntryPointDescription& d = ForwardingEntryPointTable[i];
    ExpectEchoed(d, arguments[i], outcomes[i], before[i], after[i]);
    EXPECT_EQ(d.record->resolvedAddress, records[i].resolvedAddress) << d.key;
    EXPECT_EQ(d.record->resolvedGeneration, records[i].resolvedGeneration) << d.key;
  }
}

TEST_F(ForwardingEntryPointsTest, WithoutAProviderEveryEntryPointFailsAndSearchesAgain) {
  for (size_t i = 0; i < std::size(ForwardingEntryPointTable); ++i) {
    const EntryPointDescription& d = ForwardingEntryPointTable[i];
    SCOPED_TRACE(d.key);
    int searches = platform.Count("GetSystemDirectoryW");
    int opens = platform.Count("RegOpenKeyExW");
    // The helper sets EAX and EDX (RAX) to 0xDEADBEEF before the call.
    CallOutcome outcome = Call(d, ArgumentsFor(i));
    EXPECT_EQ(outcome.stackDelta, 0);
    EXPECT_TRUE(outcome.calleeSavedKept);
    if (d.resultKind == ValueResult) {
      EXPECT_EQ(outcome.low, d.failureResult);
    }
    if (d.resultKind == FileTimeResult) {
      EXPECT_EQ(outcome.low, 0u);
      EXPECT_EQ(outcome.high, 0u);
    }
    // Each call ran a whole search (three attempts at the missing "Mail" key).
    EXPECT_EQ(platform.Count("GetSystemDirectoryW"), searches + 1);
    EXPECT_EQ(platform.Count("RegOpenKeyExW"), opens + 3);
    EXPECT_EQ(d.record->resolvedAddress, nullptr);
  }
  // Nothing to look in, so no lookup at all (a null handle would name the program itself).
  EXPECT_EQ(platform.Count("GetProcAddress"), 0);
  EXPECT_EQ(PeekProviderModule(), nullptr);
  EXPECT_EQ(MAPIInitialize(nullptr), static_cast<HRESULT>(kFail));
}

TEST_F(ForwardingEntryPointsTest, AMissingExportIsLookedUpOnceWhileTheBindingLasts) {
  const HMODULE lacking = FakeLoaderPlatform::FakeModule(3);
  platform.loadedModules[L"olmapi32.dll"] = lacking;
  EXPECT_EQ(MAPIInitialize(nullptr), static_cast<HRESULT>(kFail));
  EXPECT_EQ(platform.lookups, std::vector<std::string>{PlatformKey("MAPIInitialize@4")});
  platform.ResetLog();
  EXPECT_EQ(MAPIInitialize(nullptr), static_cast<HRESULT>(kFail));
  EXPECT_EQ(platform.TotalCalls(), 0);

  // Another bind (which loses to the bound module) advances the generation: one new lookup.
  platform.loadedModules[L"reference.dll"] = FakeLoaderPlatform::FakeModule(4);
  HMODULE newcomer = nullptr;
  platform.GetModuleHandleExW(0, L"reference.dll", &newcomer);
  BindProviderModule(UniqueHModule(newcomer));
  platform.ResetLog();
  EXPECT_EQ(MAPIInitialize(nullptr), static_cast<HRESULT>(kFail));
  EXPECT_EQ(MAPIInitialize(nullptr), static_cast<HRESULT>(kFail));
  EXPECT_EQ(platform.lookups, std::vector<std::string>{PlatformKey("MAPIInitialize@4")});

  // After an unbinding the next call resolves again: a search, since nothing is loaded now.
  UnbindProviderModule();
  platform.loadedModules.clear();
  platform.ResetLog();
  EXPECT_EQ(MAPIInitialize(nullptr), static_cast<HRESULT>(kFail));
  EXPECT_EQ(platform.Count("RegOpenKeyExW"), 3);
  EXPECT_EQ(platform.Count("GetProcAddress"), 0);
}

TEST_F(ForwardingEntryPointsTest, AfterAModuleChangeTheEarlierAddressIsNeverCalled) {
  EchoCopy echoCopy(echoPath_);
  const HMODULE copy = echoCopy.module.get();
  ASSERT_NE(copy, nullptr) << echoCopy.path;
  ASSERT_NE(copy, echo_);

  IProfAdmin* admin = nullptr;
  OfferLoaded(echo_);
  uint32_t echoCalls = LastEchoCall(echo_).callCount;
  const HRESULT fromEcho = MAPIAdminProfiles(0, &admin);
  EXPECT_EQ(static_cast<uint32_t>(fromEcho),
            ExpectLastCall(echo_, "MAPIAdminProfiles@8", {Word(0), Pointer(&admin)}));
  EXPECT_EQ(LastEchoCall(echo_).callCount, echoCalls + 1);

  UnbindProviderModule();
  OfferLoaded(copy);
  uint32_t copyCalls = LastEchoCall(copy).callCount;
  const HRESULT fromCopy = MAPIAdminProfiles(0, &admin);
  EXPECT_EQ(static_cast<uint32_t>(fromCopy),
            ExpectLastCall(copy, "MAPIAdminProfiles@8", {Word(0), Pointer(&admin)}));
  EXPECT_EQ(LastEchoCall(copy).callCount, copyCalls + 1);
  EXPECT_EQ(LastEchoCall(echo_).callCount, echoCalls + 1);
}

// A record stamped with the generation read after the lookup would go on calling into the
// module released during it; stamped with the one read before, it is stale and resolves again.
TEST_F(ForwardingEntryPointsTest, ABindingMadeDuringTheLookupLeavesTheRecordStale) {
  EchoCopy echoCopy(echoPath_);
  const HMODULE copy = echoCopy.module.get();
  ASSERT_NE(copy, nullptr) << echoCopy.path;
  const EntryPointDescription& d = Describe(PlatformKey("MAPIAdminProfiles@8"));
  IProfAdmin* admin = nullptr;

  // The first call binds the echo; while it looks its key up there, the echo is released and
  // the copy bound.
  OfferLoaded(echo_);
  ULONG echoGeneration = 0;
  platform.duringNextLookup = [&] {
    echoGeneration = BindingGeneration;
    UnbindProviderModule();
    OfferLoaded(copy);
    ResolveProviderModule();
  };
  MAPIAdminProfiles(0, &admin);
  ASSERT_EQ(PeekProviderModule(), copy);
  EXPECT_EQ(d.record->resolvedAddress, ::GetProcAddress(echo_, d.key));
  EXPECT_EQ(d.record->resolvedGeneration, echoGeneration);
  EXPECT_NE(d.record->resolvedGeneration, BindingGeneration);

  const uint32_t echoCalls = LastEchoCall(echo_).callCount;
  platform.ResetLog();
  const HRESULT fromCopy = MAPIAdminProfiles(0, &admin);
  EXPECT_EQ(static_cast<uint32_t>(fromCopy),
            ExpectLastCall(copy, "MAPIAdminProfiles@8", {Word(0), Pointer(&admin)}));
  EXPECT_EQ(LastEchoCall(echo_).callCount, echoCalls);
  EXPECT_EQ(platform.lookups, std::vector<std::string>{d.key});
  EXPECT_EQ(d.record->resolvedAddress, ::GetProcAddress(copy, d.key));
  EXPECT_EQ(d.record->resolvedGeneration, BindingGeneration);
}

TEST_F(ForwardingEntryPointsTest, AfterAnUnbindingTheUnboundModuleIsNotCalled) {
  OfferLoaded(echo_);
  FreeProws(nullptr);
  uint32_t echoCalls = LastEchoCall(echo_).callCount;
  UnbindProviderModule();
  platform.loadedModules.clear();
  FreeProws(nullptr);
  EXPECT_EQ(LastEchoCall(echo_).callCount, echoCalls);
  EXPECT_EQ(MAPIInitialize(nullptr), static_cast<HRESULT>(kFail));
}

TEST_F(ForwardingEntryPointsTest, TheToolsCallsReachTheProvider) {
  OfferLoaded(echo_);
  HRESULT initialized = MAPIInitialize(nullptr);
  EXPECT_EQ(static_cast<uint32_t>(initialized),
            ExpectLastCall(echo_, "MAPIInitialize@4", {Pointer(nullptr)}));
  SRowSet* rows = nullptr;
  auto* table = reinterpret_cast<IMAPITable*>(0x1234);
  auto* columns = reinterpret_cast<SPropTagArray*>(0x5678);
  HRESULT queried = HrQueryAllRows(table, columns, nullptr, nullptr, 0, &rows);
  EXPECT_EQ(static_cast<uint32_t>(queried),
            ExpectLastCall(echo_, "HrQueryAllRows@24",
                           {Pointer(table), Pointer(columns), Pointer(nullptr), Pointer(nullptr), Word(0),
                            Pointer(&rows)}));
  FreeProws(reinterpret_cast<SRowSet*>(0x9ABC));
  ExpectLastCall(echo_, "FreeProws@4", {Pointer(reinterpret_cast<void*>(0x9ABC))});
  void* buffer = nullptr;
  LONG allocated = MAPIAllocateBuffer(16, &buffer);
  EXPECT_EQ(static_cast<uint32_t>(allocated),
            ExpectLastCall(echo_, "MAPIAllocateBuffer@8", {Word(16), Pointer(&buffer)}));
  LONG more = MAPIAllocateMore(8, reinterpret_cast<void*>(0x4444), &buffer);
  EXPECT_EQ(static_cast<uint32_t>(more),
            ExpectLastCall(echo_, "MAPIAllocateMore@12",
                           {Word(8), Pointer(reinterpret_cast<void*>(0x4444)), Pointer(&buffer)}));
  ULONG freed = MAPIFreeBuffer(reinterpret_cast<void*>(0x4444));
  EXPECT_EQ(freed, ExpectLastCall(echo_, "MAPIFreeBuffer@4", {Pointer(reinterpret_cast<void*>(0x4444))}));
  MAPIUninitialize();
  ExpectLastCall(echo_, "MAPIUninitialize@0", {});
}

}  // namespace
