// Provider module binding, over a scripted platform: which module gets bound, what happens to
// the references of modules that do not, and how BindingGeneration moves.
#include "loader/provider_binding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/provider_unbinding.h"
#include "tests/loader_fake_platform.h"

namespace {

const HMODULE kFirst = FakeLoaderPlatform::FakeModule(1);
const HMODULE kSecond = FakeLoaderPlatform::FakeModule(2);

// A scripted platform with nothing bound at the start and nothing left bound at the end.
class ProviderBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnbindProviderModule();
    platform.ResetLog();
  }
  void TearDown() override { UnbindProviderModule(); }

  // A reference as the platform hands it out (counted, so that a test sees who gives it back).
  UniqueHModule Reference(HMODULE module) {
    platform.loadedModules[L"reference.dll"] = module;
    UniqueHModule taken = AcquireLoadedModule(L"reference.dll");
    platform.loadedModules.erase(L"reference.dll");
    platform.ResetLog();
    return taken;
  }

  FakeLoaderPlatform platform;
  ScopedLoaderPlatform installed{&platform};
};

TEST_F(ProviderBindingTest, ABoundModuleIsReturnedWithNothingElseHappening) {
  BindProviderModule(Reference(kFirst));
  ULONG generation = BindingGeneration;
  platform.ResetLog();
  EXPECT_EQ(ResolveProviderModule(), kFirst);
  EXPECT_EQ(PeekProviderModule(), kFirst);
  EXPECT_EQ(platform.TotalCalls(), 0);
  EXPECT_EQ(BindingGeneration, generation);
}

struct LoadedCase {
  const char* name;
  std::vector<std::wstring> loaded;
  HMODULE bound;
  int moduleQueries;  // GetModuleHandleExW calls
};

TEST_F(ProviderBindingTest, AModuleAlreadyLoadedIsBoundWithoutASearch) {
  const LoadedCase cases[] = {
      {"both loaded: olmapi32.dll wins", {L"olmapi32.dll", L"msmapi32.dll"}, kFirst, 1},
      {"only olmapi32.dll", {L"olmapi32.dll"}, kFirst, 1},
      {"only msmapi32.dll", {L"msmapi32.dll"}, kSecond, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnbindProviderModule();
    platform.loadedModules.clear();
    for (const auto& name : c.loaded) {
      platform.loadedModules[name] = name == L"olmapi32.dll" ? kFirst : kSecond;
    }
    platform.ResetLog();
    ULONG generation = BindingGeneration;
    EXPECT_EQ(ResolveProviderModule(), c.bound);
    EXPECT_EQ(PeekProviderModule(), c.bound);
    EXPECT_EQ(BindingGeneration, generation + 1);
    EXPECT_EQ(platform.Count("GetModuleHandleExW"), c.moduleQueries);
    // No search: no registry access, no load, and the one reference taken is the binding's.
    EXPECT_EQ(platform.TotalCalls(), c.moduleQueries);
    EXPECT_EQ(platform.OutstandingReferences(c.bound), 1);
    UnbindProviderModule();
    EXPECT_EQ(platform.OutstandingReferences(c.bound), 0);
  }
}

TEST_F(ProviderBindingTest, WhenNothingIsFoundNothingIsBoundAndTheNextCallSearchesAgain) {
  ULONG generation = BindingGeneration;
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    EXPECT_EQ(ResolveProviderModule(), nullptr);
    EXPECT_EQ(PeekProviderModule(), nullptr);
    EXPECT_EQ(BindingGeneration, generation);
    // Each call runs the whole search again: three attempts to open the missing "Mail" key and
    // one load of the system directory's candidate.
    EXPECT_EQ(platform.Count("GetModuleHandleExW"), 2 * call);
    EXPECT_EQ(platform.Count("RegOpenKeyExW"), 3 * call);
    EXPECT_EQ(platform.libraryLoads.size(), static_cast<size_t>(call));
  }
  EXPECT_EQ(platform.libraryLoads.back(), L"altered C:\\windows\\system32\\mapi32.dll");
}

TEST_F(ProviderBindingTest, TheSearchsCandidateIsBound) {
  platform.loadableFiles[L"C:\\windows\\system32\\mapi32.dll"] = kFirst;
  ULONG generation = BindingGeneration;
  EXPECT_EQ(ResolveProviderModule(), kFirst);
  EXPECT_EQ(BindingGeneration, generation + 1);
  EXPECT_EQ(platform.OutstandingReferences(kFirst), 1);
  EXPECT_EQ(platform.FreeCount(kFirst), 0);
}

TEST_F(ProviderBindingTest, BindIntoAnEmptySlot) {
  ULONG generation = BindingGeneration;
  BindProviderModule(Reference(kFirst));
  EXPECT_EQ(PeekProviderModule(), kFirst);
  EXPECT_EQ(BindingGeneration, generation + 1);
  EXPECT_EQ(platform.Count("FreeLibrary"), 0);
}

TEST_F(ProviderBindingTest, ABindWhileBoundKeepsTheFirstModuleAndFreesTheNewcomer) {
  struct Case {
    const char* name;
    HMODULE newcomer;
  } cases[] = {{"another module", kSecond}, {"the bound module again", kFirst}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnbindProviderModule();
    BindProviderModule(Reference(kFirst));
    ULONG generation = BindingGeneration;
    UniqueHModule newcomer = Reference(c.newcomer);
    BindProviderModule(std::move(newcomer));
    EXPECT_EQ(PeekProviderModule(), kFirst);
    EXPECT_EQ(BindingGeneration, generation + 1);
    EXPECT_EQ(platform.Count("FreeLibrary"), 1);
    EXPECT_EQ(platform.FreeCount(c.newcomer), 1);
    EXPECT_EQ(platform.OutstandingReferences(kFirst), 1);
    EXPECT_EQ(platform.OutstandingReferences(kSecond), 0);
  }
}

// A test's unbinding gives the module's reference back; the next resolution searches again.
TEST_F(ProviderBindingTest, AfterAnUnbindingTheNextResolutionSearchesAndBindsAgain) {
  BindProviderModule(Reference(kFirst));
  ULONG generation = BindingGeneration;
  platform.ResetLog();
  UnbindProviderModule();
  EXPECT_EQ(PeekProviderModule(), nullptr);
  EXPECT_EQ(BindingGeneration, generation);
  EXPECT_EQ(platform.FreeCount(kFirst), 1);
  EXPECT_EQ(platform.TotalCalls(), 1);
  EXPECT_EQ(platform.OutstandingReferences(kFirst), 0);

  platform.loadableFiles[L"C:\\windows\\system32\\mapi32.dll"] = kSecond;
  EXPECT_EQ(ResolveProviderModule(), kSecond);
  EXPECT_EQ(platform.Count("RegOpenKeyExW"), 3);
  EXPECT_EQ(BindingGeneration, generation + 1);
}

TEST_F(ProviderBindingTest, ABindWithoutAModuleChangesNothing) {
  for (bool bound : {false, true}) {
    SCOPED_TRACE(bound ? "while bound" : "while unbound");
    UnbindProviderModule();
    if (bound) BindProviderModule(Reference(kFirst));
    const HMODULE before = PeekProviderModule();
    const ULONG generation = BindingGeneration;
    platform.ResetLog();
    BindProviderModule(UniqueHModule());
    EXPECT_EQ(PeekProviderModule(), before);
    EXPECT_EQ(BindingGeneration, generation);
    EXPECT_EQ(platform.TotalCalls(), 0);
  }
}

TEST_F(ProviderBindingTest, AcquireLoadedModuleTakesAReferenceAndLoadsNothing) {
  platform.loadedModules[L"olmapi32.dll"] = kFirst;
  {
    UniqueHModule module = AcquireLoadedModule(L"olmapi32.dll");
    EXPECT_EQ(module.get(), kFirst);
    // The scripted platform hands out a handle only for flags 0, which raise the count.
    EXPECT_EQ(platform.OutstandingReferences(kFirst), 1);
  }
  EXPECT_EQ(platform.OutstandingReferences(kFirst), 0);
  EXPECT_FALSE(AcquireLoadedModule(L"msmapi32.dll"));
  EXPECT_EQ(platform.Count("LoadLibraryW") + platform.Count("LoadLibraryExW"), 0);
}

// --- Whether a mail client stands behind the messaging functions ----------------------------

const std::wstring kClient = L"HKLM\\Software\\Clients\\Mail\\Microsoft Outlook";
const std::wstring kSystemMapi = L"C:\\windows\\system32\\mapi32.dll";
#if defined(_WIN64)
const char kInitialize[] = "MAPIInitialize";
#else
const char kInitialize[] = "MAPIInitialize@4";
#endif

struct MailClientCase {
  const char* name;
  bool registered;      // DllPathEx names C:\client.dll, which loads as kFirst
  bool loaded;          // olmapi32.dll is loaded already, as kSecond
  bool withInitialize;  // the client's module exports MAPIInitialize
  MailClientFinding finding;
  std::wstring path;
};

// The system directory's mapi32.dll always loads, with MAPIInitialize of its own: it is the
// platform's runtime, no mail client. A registration, once written, stays for the later cases, in
// which a module loaded already wins over it.
TEST_F(ProviderBindingTest, FindMailClientTellsWhatTheBindFound) {
  const HMODULE kSystem = FakeLoaderPlatform::FakeModule(3);
  const FARPROC kExport = reinterpret_cast<FARPROC>(static_cast<uintptr_t>(0x4000));
  const MailClientCase cases[] = {
      {"nothing registered: the system directory's", false, false, true, MailClientFinding::kNoneRegistered,
       L""},
      {"registered, with MAPIInitialize", true, false, true, MailClientFinding::kFound, L""},
      {"registered, without MAPIInitialize", true, false, false, MailClientFinding::kWithoutInitialize,
       L"C:\\client.dll"},
      {"loaded already, with MAPIInitialize", false, true, true, MailClientFinding::kFound, L""},
      {"loaded already, without MAPIInitialize", false, true, false, MailClientFinding::kWithoutInitialize,
       L"C:\\Office\\olmapi32.dll"},
  };
  for (const MailClientCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnbindProviderModule();
    platform.loadableFiles = {{kSystemMapi, kSystem}};
    platform.loadedModules.clear();
    platform.exports = {{{kSystem, kInitialize}, kExport}};
    platform.moduleFileNames = {
        {kFirst, L"C:\\client.dll"}, {kSecond, L"C:\\Office\\olmapi32.dll"}, {kSystem, kSystemMapi}};
    if (c.registered) {
      platform.AddKey(kClient);
      platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\client.dll");
      platform.loadableFiles[L"C:\\client.dll"] = kFirst;
    }
    if (c.loaded) platform.loadedModules[L"olmapi32.dll"] = kSecond;
    const HMODULE client = c.loaded ? kSecond : kFirst;
    if (c.withInitialize) platform.exports[{client, kInitialize}] = kExport;
    platform.ResetLog();
    const MailClient found = FindMailClient();
    EXPECT_EQ(found.finding, c.finding);
    EXPECT_EQ(found.path, c.path);
    // It binds what an entry point would, and looks at nothing but MAPIInitialize.
    EXPECT_EQ(PeekProviderModule(), c.loaded ? kSecond : c.registered ? kFirst : kSystem);
    const std::vector<std::string> lookups = c.finding == MailClientFinding::kNoneRegistered
                                                 ? std::vector<std::string>{}
                                                 : std::vector<std::string>{kInitialize};
    EXPECT_EQ(platform.lookups, lookups);
  }
}

// A module that cannot be bound at all, not even the system directory's: no mail client.
TEST_F(ProviderBindingTest, FindMailClientWithNothingToBind) {
  platform.loadableFiles.clear();
  const MailClient found = FindMailClient();
  EXPECT_EQ(found.finding, MailClientFinding::kNoneRegistered);
  EXPECT_EQ(PeekProviderModule(), nullptr);
}

// A registered module that does not load (the other bitness, a missing file) falls through to the
// system directory's: no mail client either.
TEST_F(ProviderBindingTest, FindMailClientPastARegistrationThatDoesNotLoad) {
  const HMODULE kSystem = FakeLoaderPlatform::FakeModule(3);
  platform.AddKey(kClient);
  platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\missing.dll");
  platform.loadableFiles = {{kSystemMapi, kSystem}};
  platform.exports = {{{kSystem, kInitialize}, reinterpret_cast<FARPROC>(static_cast<uintptr_t>(0x4000))}};
  EXPECT_EQ(FindMailClient().finding, MailClientFinding::kNoneRegistered);
  EXPECT_EQ(PeekProviderModule(), kSystem);
}

}  // namespace
