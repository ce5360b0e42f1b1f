// Provider module binding, over a scripted platform: which module gets bound, what happens to
// the references of modules that do not, and how BindingGeneration moves.
#include "loader/provider_binding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/loader_fake_platform.h"

namespace {

const HMODULE kFirst = FakeLoaderPlatform::FakeModule(1);
const HMODULE kSecond = FakeLoaderPlatform::FakeModule(2);

// A scripted platform with nothing bound at the start and nothing left bound at the end.
class ProviderBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseProviderModule();
    platform.ResetLog();
  }
  void TearDown() override { ReleaseProviderModule(); }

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
    ReleaseProviderModule();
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
    ReleaseProviderModule();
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
    ReleaseProviderModule();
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

TEST_F(ProviderBindingTest, AReleaseFreesTheModuleAndLeavesTheGeneration) {
  struct Case {
    const char* name;
    void (*release)();
  } cases[] = {{"ReleaseProviderModule", [] { ReleaseProviderModule(); }},
               {"BindProviderModule with no module", [] { BindProviderModule(UniqueHModule()); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.loadableFiles.clear();
    BindProviderModule(Reference(kFirst));
    ULONG generation = BindingGeneration;
    platform.ResetLog();
    c.release();
    EXPECT_EQ(PeekProviderModule(), nullptr);
    EXPECT_EQ(BindingGeneration, generation);
    EXPECT_EQ(platform.FreeCount(kFirst), 1);
    EXPECT_EQ(platform.TotalCalls(), 1);
    EXPECT_EQ(platform.OutstandingReferences(kFirst), 0);

    // The next resolution searches again, and its bind raises the generation.
    platform.loadableFiles[L"C:\\windows\\system32\\mapi32.dll"] = kSecond;
    EXPECT_EQ(ResolveProviderModule(), kSecond);
    EXPECT_EQ(platform.Count("RegOpenKeyExW"), 3);
    EXPECT_EQ(BindingGeneration, generation + 1);
    ReleaseProviderModule();
  }
}

TEST_F(ProviderBindingTest, AReleaseWhileUnboundMakesNoCall) {
  ULONG generation = BindingGeneration;
  ReleaseProviderModule();
  BindProviderModule(UniqueHModule());
  EXPECT_EQ(platform.TotalCalls(), 0);
  EXPECT_EQ(BindingGeneration, generation);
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

TEST(ExchangeModuleSlot, StoresTheValueAndReturnsThePreviousContent) {
  HMODULE volatile slot = nullptr;
  EXPECT_EQ(ExchangeModuleSlot(&slot, kFirst), nullptr);
  EXPECT_EQ(slot, kFirst);
  EXPECT_EQ(ExchangeModuleSlot(&slot, kSecond), kFirst);
  EXPECT_EQ(ExchangeModuleSlot(&slot, nullptr), kSecond);
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
