// The provider search over a scripted platform: the routes and their order, the length rules
// whatever the registry holds, the messaging stub's loading, the last route of a search, and the
// keys closed at the end.
#include "loader/provider_search_internal.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/unique_hkey.h"
#include "tests/loader_fake_platform.h"

namespace {

using namespace provider_search_internal;

const std::wstring kMail = L"HKLM\\Software\\Clients\\Mail";
const std::wstring kClient = kMail + L"\\Microsoft Outlook";
const std::wstring kSystemCandidate = L"C:\\windows\\system32\\mapi32.dll";
const HMODULE kStub = FakeLoaderPlatform::FakeModule(7);
const HMODULE kProvider = FakeLoaderPlatform::FakeModule(8);

// The scripted "FGetComponentPath": what it writes and returns, and what it was given.
struct ComponentPathScript {
  BOOL result = TRUE;
  std::vector<char> written;  // copied into the path buffer as is
  int calls = 0;
  std::string component, qualifier;
  DWORD capacity = 0;
  BOOL install = -1;
} componentPath;

BOOL WINAPI ScriptedComponentPath(const char* component, const char* qualifier, char* path, DWORD capacity,
                                  BOOL install) {
  ++componentPath.calls;
  componentPath.component = component;
  componentPath.qualifier = qualifier;
  componentPath.capacity = capacity;
  componentPath.install = install;
  std::memcpy(path, componentPath.written.data(), componentPath.written.size());
  return componentPath.result;
}

std::vector<char> Terminated(const std::string& text) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back('\0');
  return bytes;
}

// The client's registration, with an installer component that the stub resolves to `path`.
void RegisterInstallerComponent(FakeLoaderPlatform& platform,
                                const std::string& path = "C:\\Office\\olmapi32.dll",
                                bool withQualifier = true) {
  platform.AddKey(kClient);
  platform.SetNarrowValue(kClient, L"MSIComponentID", "{C0FFEE00-0000-0000-0000-000000000000}");
  if (withQualifier) platform.SetNarrowValue(kClient, L"MSIApplicationLCID", "Software\\Office\\Outlook");
  platform.systemStubs[L"mapi32.dll"] = kStub;
  platform.exports[{kStub, "FGetComponentPath"}] =
      reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(&ScriptedComponentPath));
  componentPath.written = Terminated(path);
}

class ProviderSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    componentPath = ComponentPathScript{};
    SetEnvironmentVariableW(L"KORVANE_SEARCH_DIR", L"C:\\Providers");
  }
  void TearDown() override { SetEnvironmentVariableW(L"KORVANE_SEARCH_DIR", nullptr); }

  // Every candidate of one search through `lastRoute`, in order.
  static std::vector<std::wstring> Candidates(Route lastRoute = Route::SystemDirectory) {
    std::vector<std::wstring> candidates;
    ProviderSearch search(lastRoute);
    while (CandidatePath candidate = search.NextCandidate()) candidates.push_back(*candidate);
    EXPECT_EQ(search.nextRoute(), std::nullopt);
    return candidates;
  }

  FakeLoaderPlatform platform;
  ScopedLoaderPlatform installed{&platform};
};

struct RouteCase {
  const char* name;
  std::function<void(FakeLoaderPlatform&)> script;
  std::vector<std::wstring> candidates;
};

TEST_F(ProviderSearchTest, EachRouteYieldsItsCandidate) {
  const std::wstring path259(259, L'p');
  const RouteCase cases[] = {
      {"no client registration", [](FakeLoaderPlatform&) {}, {kSystemCandidate}},
      {"DllPathEx as REG_EXPAND_SZ is expanded",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPathEx", REG_EXPAND_SZ, L"%KORVANE_SEARCH_DIR%\\ex.dll");
       },
       {L"C:\\Providers\\ex.dll", kSystemCandidate}},
      {"DllPath as REG_SZ is taken as stored",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPath", REG_SZ, L"%KORVANE_SEARCH_DIR%\\plain.dll");
       },
       {L"%KORVANE_SEARCH_DIR%\\plain.dll", kSystemCandidate}},
      {"all three client routes, in order",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p);
         p.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\ex.dll");
         p.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
       },
       {L"C:\\Office\\olmapi32.dll", L"C:\\ex.dll", L"C:\\plain.dll", kSystemCandidate}},
      {"an expansion needing more than 260 characters gives nothing; DllPath follows",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         SetEnvironmentVariableW(L"KORVANE_SEARCH_DIR", std::wstring(300, L'd').c_str());
         p.SetWideValue(kClient, L"DllPathEx", REG_EXPAND_SZ, L"%KORVANE_SEARCH_DIR%\\ex.dll");
         p.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
       },
       {L"C:\\plain.dll", kSystemCandidate}},
      {"a failing expansion gives nothing",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.expansionFails = true;
         p.SetWideValue(kClient, L"DllPathEx", REG_EXPAND_SZ, L"C:\\ex.dll");
       },
       {kSystemCandidate}},
      {"a value longer than 520 bytes gives nothing",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPathEx", REG_SZ, std::wstring(300, L'x'));
         p.SetWideValue(kClient, L"DllPath", REG_EXPAND_SZ, std::wstring(300, L'x'));
       },
       {kSystemCandidate}},
      {"259 characters and a terminator fit",
       [&](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPath", REG_SZ, path259);
       },
       {path259, kSystemCandidate}},
      {"259 characters stored without a terminator are still terminated",
       [&](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPath", REG_SZ, path259, false);
       },
       {path259, kSystemCandidate}},
      {"260 characters without a terminator fill the buffer and give nothing",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPathEx", REG_EXPAND_SZ, std::wstring(260, L'x'), false);
         p.SetWideValue(kClient, L"DllPath", REG_SZ, std::wstring(260, L'x'), false);
       },
       {kSystemCandidate}},
      {"path values of other types give nothing",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPathEx", REG_MULTI_SZ, L"C:\\multi.dll");
         p.SetValue(kClient, L"DllPath", REG_DWORD, {1, 0, 0, 0});
       },
       {kSystemCandidate}},
      {"a binary path value gives nothing",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPath", REG_BINARY, L"C:\\binary.dll");
       },
       {kSystemCandidate}},
      {"an empty REG_SZ is an empty candidate",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kClient);
         p.SetWideValue(kClient, L"DllPath", REG_SZ, L"");
       },
       {L"", kSystemCandidate}},
      {"MSIComponentID without MSIApplicationLCID gives nothing; DllPathEx follows",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p, "C:\\Office\\olmapi32.dll", false);
         p.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\ex.dll");
       },
       {L"C:\\ex.dll", kSystemCandidate}},
      {"the stub reporting success with an empty path: an empty candidate",
       [](FakeLoaderPlatform& p) { RegisterInstallerComponent(p, ""); },
       {L"", kSystemCandidate}},
      {"the stub reporting failure gives nothing",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p);
         componentPath.result = FALSE;
       },
       {kSystemCandidate}},
      {"no stub loadable gives nothing",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p);
         p.systemStubs.clear();
       },
       {kSystemCandidate}},
      {"mapistub.dll serves when mapi32.dll does not load",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p);
         p.systemStubs.clear();
         p.systemStubs[L"mapistub.dll"] = kStub;
       },
       {L"C:\\Office\\olmapi32.dll", kSystemCandidate}},
      {"a stub without FGetComponentPath gives nothing",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p);
         p.exports.clear();
       },
       {kSystemCandidate}},
      {"a component path that fills its 260 bytes without a terminator gives nothing",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p);
         componentPath.written.assign(260, 'c');
       },
       {kSystemCandidate}},
      {"an MSIComponentID that fills its 260 bytes without a terminator gives nothing",
       [](FakeLoaderPlatform& p) {
         RegisterInstallerComponent(p);
         p.SetValue(kClient, L"MSIComponentID", REG_SZ, std::vector<BYTE>(260, 'c'));
       },
       {kSystemCandidate}},
      {"no system directory", [](FakeLoaderPlatform& p) { p.systemDirectoryFails = true; }, {}},
      {"a system directory longer than its buffer: the untouched buffer is no directory",
       [](FakeLoaderPlatform& p) { p.systemDirectory = L"C:\\" + std::wstring(257, L's'); },
       {}},
      {"a system directory too long to join with mapi32.dll",
       [](FakeLoaderPlatform& p) { p.systemDirectory = L"C:\\" + std::wstring(246, L's'); },
       {}},
      {"the longest system directory that still joins",
       [](FakeLoaderPlatform& p) { p.systemDirectory = L"C:\\" + std::wstring(245, L's'); },
       {L"C:\\" + std::wstring(245, L's') + L"\\mapi32.dll"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakeLoaderPlatform();
    componentPath = ComponentPathScript{};
    SetEnvironmentVariableW(L"KORVANE_SEARCH_DIR", L"C:\\Providers");
    c.script(platform);
    EXPECT_EQ(Candidates(), c.candidates);
    // Every key was opened for reading only (a user who is not an administrator cannot open
    // HKLM for more), every key opened was closed, every stub loaded was freed.
    for (REGSAM access : platform.keyAccess) EXPECT_EQ(access, static_cast<REGSAM>(KEY_READ));
    EXPECT_EQ(platform.OpenKeyCount(), 0);
    EXPECT_EQ(platform.OutstandingReferences(kStub), 0);
  }
}

TEST_F(ProviderSearchTest, AMissingMailKeyIsTriedByEachClientRoute) {
  EXPECT_EQ(Candidates(), std::vector<std::wstring>{kSystemCandidate});
  EXPECT_EQ(platform.keyLog, std::vector<std::wstring>(3, L"open failed hklm\\software\\clients\\mail"));
}

TEST_F(ProviderSearchTest, AMissingClientKeyIsTriedByEachClientRouteThroughOneMailKey) {
  platform.AddKey(kMail);
  EXPECT_EQ(Candidates(), std::vector<std::wstring>{kSystemCandidate});
  const std::wstring failed = L"open failed hklm\\software\\clients\\mail\\microsoft outlook";
  EXPECT_EQ(platform.keyLog, (std::vector<std::wstring>{L"open hklm\\software\\clients\\mail", failed, failed,
                                                        failed, L"close hklm\\software\\clients\\mail"}));
}

TEST_F(ProviderSearchTest, TheKeysAreOpenedOnceAndClosedMailKeyFirst) {
  platform.AddKey(kClient);
  platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
  EXPECT_EQ(Candidates(), (std::vector<std::wstring>{L"C:\\plain.dll", kSystemCandidate}));
  EXPECT_EQ(platform.keyLog,
            (std::vector<std::wstring>{L"open hklm\\software\\clients\\mail",
                                       L"open hklm\\software\\clients\\mail\\microsoft outlook",
                                       L"close hklm\\software\\clients\\mail",
                                       L"close hklm\\software\\clients\\mail\\microsoft outlook"}));
}

TEST_F(ProviderSearchTest, TheRegistryReadsAreBoundedByTheirBuffers) {
  RegisterInstallerComponent(platform);
  platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\ex.dll");
  platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
  Candidates();
  // MSIComponentID and MSIApplicationLCID: 260 bytes; DllPathEx and DllPath: 520 bytes.
  EXPECT_EQ(platform.queryBufferSizes, (std::vector<DWORD>{260, 260, 520, 520}));
  EXPECT_EQ(platform.Count("RegQueryValueExA"), 2);
  EXPECT_EQ(platform.Count("RegQueryValueExW"), 2);
}

TEST_F(ProviderSearchTest, TheMessagingStubIsLoadedFromTheSystemDirectoryOnly) {
  RegisterInstallerComponent(platform);
  platform.systemStubs.clear();
  Candidates();
  // Both stubs are asked for in the system directory; neither by a plain search.
  EXPECT_EQ(platform.libraryExLoads,
            (std::vector<std::pair<std::wstring, DWORD>>{{L"mapi32.dll", LOAD_LIBRARY_SEARCH_SYSTEM32},
                                                         {L"mapistub.dll", LOAD_LIBRARY_SEARCH_SYSTEM32}}));
  EXPECT_EQ(platform.Count("LoadLibraryW"), 0);
}

TEST_F(ProviderSearchTest, TheStubGetsTheRegisteredComponentAndIsFreedAgain) {
  RegisterInstallerComponent(platform);
  Candidates();
  EXPECT_EQ(componentPath.calls, 1);
  EXPECT_EQ(componentPath.component, "{C0FFEE00-0000-0000-0000-000000000000}");
  EXPECT_EQ(componentPath.qualifier, "Software\\Office\\Outlook");
  EXPECT_EQ(componentPath.capacity, 260u);
  EXPECT_EQ(componentPath.install, FALSE);
  EXPECT_EQ(platform.FreeCount(kStub), 1);
}

TEST_F(ProviderSearchTest, LoadFirstCandidateStopsAtTheFirstThatLoads) {
  RegisterInstallerComponent(platform);
  platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\ex.dll");
  platform.loadableFiles[L"C:\\Office\\olmapi32.dll"] = kProvider;
  UniqueHModule module = LoadFirstCandidate();
  EXPECT_EQ(module.get(), kProvider);
  // The installer route's candidate loaded: "DllPathEx" and "DllPath" are never read.
  EXPECT_EQ(platform.Count("RegQueryValueExW"), 0);
  EXPECT_EQ(platform.libraryLoads, std::vector<std::wstring>{L"altered C:\\Office\\olmapi32.dll"});
  EXPECT_EQ(platform.OpenKeyCount(), 0);
  EXPECT_EQ(platform.OutstandingReferences(kProvider), 1);
}

TEST_F(ProviderSearchTest, ACandidateThatDoesNotLoadFallsThroughToTheNextRoute) {
  RegisterInstallerComponent(platform, "");
  platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\missing.dll");
  platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
  platform.loadableFiles[L"C:\\plain.dll"] = kProvider;
  UniqueHModule module = LoadFirstCandidate();
  EXPECT_EQ(module.get(), kProvider);
  EXPECT_EQ(platform.libraryLoads,
            (std::vector<std::wstring>{L"plain ", L"altered C:\\missing.dll", L"altered C:\\plain.dll"}));
}

// The route that named the module loaded, the routes that named none passed over.
TEST_F(ProviderSearchTest, LoadFirstCandidateTellsTheRoute) {
  struct Case {
    const char* name;
    const wchar_t* loadable;
    Route route;
  };
  const Case cases[] = {
      {"the installer component", L"C:\\Office\\olmapi32.dll", Route::InstallerComponent},
      {"DllPathEx", L"C:\\ex.dll", Route::DllPathEx},
      {"DllPath", L"C:\\plain.dll", Route::DllPath},
      {"the system directory", kSystemCandidate.c_str(), Route::SystemDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterInstallerComponent(platform);
    platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\ex.dll");
    platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
    platform.loadableFiles = {{c.loadable, kProvider}};
    Route route = Route::InstallerComponent;
    UniqueHModule module = LoadFirstCandidate(&route);
    EXPECT_EQ(module.get(), kProvider);
    EXPECT_EQ(route, c.route);
  }
  // Without a client key the first route to name a candidate is the system directory.
  FakeLoaderPlatform bare;
  const ScopedLoaderPlatform installed(&bare);
  bare.loadableFiles = {{kSystemCandidate, kProvider}};
  Route route = Route::InstallerComponent;
  EXPECT_TRUE(LoadFirstCandidate(&route));
  EXPECT_EQ(route, Route::SystemDirectory);
}

TEST_F(ProviderSearchTest, WhenNothingLoadsTheResultIsEmpty) {
  platform.AddKey(kClient);
  platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\missing.dll");
  EXPECT_FALSE(LoadFirstCandidate());
  EXPECT_EQ(platform.libraryLoads,
            (std::vector<std::wstring>{L"altered C:\\missing.dll", L"altered " + kSystemCandidate}));
  EXPECT_EQ(platform.OpenKeyCount(), 0);
}

// A candidate that names its drive or server is loaded with its own folder searched first for
// its imports; any other keeps the plain load that its registration chose.
TEST_F(ProviderSearchTest, AFullPathIsLoadedWithItsOwnFolderSearchedFirst) {
  struct Case {
    const wchar_t* candidate;
    const wchar_t* load;
  };
  const Case cases[] = {
      {L"C:\\Office\\olmapi32.dll", L"altered C:\\Office\\olmapi32.dll"},
      {L"d:/office/olmapi32.dll", L"altered d:/office/olmapi32.dll"},
      {L"\\\\server\\share\\olmapi32.dll", L"altered \\\\server\\share\\olmapi32.dll"},
      {L"olmapi32.dll", L"plain olmapi32.dll"},
      {L"Office\\olmapi32.dll", L"plain Office\\olmapi32.dll"},
      {L"\\Office\\olmapi32.dll", L"plain \\Office\\olmapi32.dll"},  // the current drive's root
      {L"C:olmapi32.dll", L"plain C:olmapi32.dll"},                  // the drive's current folder
      {L"C:", L"plain C:"},
      {L"", L"plain "},
  };
  for (const auto& c : cases) {
    platform = FakeLoaderPlatform();
    platform.AddKey(kClient);
    platform.SetWideValue(kClient, L"DllPath", REG_SZ, c.candidate);
    platform.loadableFiles[c.candidate] = kProvider;
    UniqueHModule module = LoadFirstCandidate();
    EXPECT_EQ(module.get(), kProvider) << Narrow(c.candidate);
    EXPECT_EQ(platform.libraryLoads, std::vector<std::wstring>{c.load}) << Narrow(c.candidate);
  }
}

struct LastRouteCase {
  Route lastRoute;
  std::vector<std::wstring> candidates;
  int systemDirectoryQueries;
};

TEST_F(ProviderSearchTest, TheLastRouteEndsTheSearch) {
  const LastRouteCase cases[] = {
      {Route::InstallerComponent, {L"C:\\Office\\olmapi32.dll"}, 0},
      {Route::DllPathEx, {L"C:\\Office\\olmapi32.dll", L"C:\\ex.dll"}, 0},
      {Route::DllPath, {L"C:\\Office\\olmapi32.dll", L"C:\\ex.dll", L"C:\\plain.dll"}, 0},
      {Route::SystemDirectory,
       {L"C:\\Office\\olmapi32.dll", L"C:\\ex.dll", L"C:\\plain.dll", kSystemCandidate},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lastRoute));
    platform = FakeLoaderPlatform();
    RegisterInstallerComponent(platform);
    platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\ex.dll");
    platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
    EXPECT_EQ(Candidates(c.lastRoute), c.candidates);
    EXPECT_EQ(platform.Count("GetSystemDirectoryW"), c.systemDirectoryQueries);
    EXPECT_EQ(platform.OpenKeyCount(), 0);
  }
}

TEST_F(ProviderSearchTest, EachCandidateAdvancesTheSearchPastItsRoute) {
  platform.AddKey(kClient);
  platform.SetWideValue(kClient, L"DllPathEx", REG_SZ, L"C:\\ex.dll");
  platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
  ProviderSearch search(Route::SystemDirectory);
  EXPECT_EQ(search.nextRoute(), Route::InstallerComponent);
  EXPECT_EQ(search.NextCandidate(), L"C:\\ex.dll");
  EXPECT_EQ(search.nextRoute(), Route::DllPath);
  EXPECT_EQ(search.NextCandidate(), L"C:\\plain.dll");
  EXPECT_EQ(search.nextRoute(), Route::SystemDirectory);
  EXPECT_EQ(search.NextCandidate(), kSystemCandidate);
  EXPECT_EQ(search.nextRoute(), std::nullopt);
  EXPECT_EQ(search.NextCandidate(), std::nullopt);
}

TEST_F(ProviderSearchTest, TheClientsFirstCandidateNeverAsksTheSystemDirectoryNorLoads) {
  platform.loadableFiles[kSystemCandidate] = kProvider;
  EXPECT_EQ(FirstClientCandidate(0), std::nullopt);
  EXPECT_EQ(platform.Count("GetSystemDirectoryW"), 0);
  EXPECT_TRUE(platform.libraryLoads.empty());

  platform.AddKey(kClient);
  platform.SetWideValue(kClient, L"DllPath", REG_SZ, L"C:\\plain.dll");
  platform.loadableFiles[L"C:\\plain.dll"] = kProvider;
  EXPECT_EQ(FirstClientCandidate(0), L"C:\\plain.dll");
  EXPECT_TRUE(platform.libraryLoads.empty());
  EXPECT_EQ(platform.OpenKeyCount(), 0);
}

// A path value is taken up to kLongestPath characters with its terminator, stored or expanded,
// and not one more.
struct PathValueCase {
  const char* name;
  DWORD type;  // REG_NONE: no value
  std::wstring stored;
  size_t expansionLength;  // of KORVANE_SEARCH_DIR
  CandidatePath path;
};

TEST_F(ProviderSearchTest, APathValueIsTakenUpToTheLongestPath) {
  const std::wstring longest(kLongestPath - 1, L'p');
  const std::wstring tooLong(kLongestPath, L'p');
  const PathValueCase cases[] = {
      {"stored, the longest", REG_SZ, longest, 1, longest},
      {"stored, one character too long", REG_SZ, tooLong, 1, std::nullopt},
      {"expanded, the longest", REG_EXPAND_SZ, L"%KORVANE_SEARCH_DIR%", kLongestPath - 1, longest},
      {"expanded, one character too long", REG_EXPAND_SZ, L"%KORVANE_SEARCH_DIR%", kLongestPath,
       std::nullopt},
      {"stored as REG_EXPAND_SZ without a reference", REG_EXPAND_SZ, L"C:\\a.dll", 1, L"C:\\a.dll"},
      {"a REG_SZ is not expanded", REG_SZ, L"%KORVANE_SEARCH_DIR%", 1, L"%KORVANE_SEARCH_DIR%"},
      {"another type", REG_DWORD, L"xx", 1, std::nullopt},
      {"no value", REG_NONE, L"", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakeLoaderPlatform();
    platform.AddKey(kClient);
    if (c.type != REG_NONE) platform.SetWideValue(kClient, L"DllPath", c.type, c.stored);
    SetEnvironmentVariableW(L"KORVANE_SEARCH_DIR", std::wstring(c.expansionLength, L'p').c_str());
    UniqueHKey key;  // closed through the installed platform, this fake
    ASSERT_EQ(platform.RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail\\Microsoft Outlook", 0,
                                     KEY_READ, key.Out()),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadPathValue(key.get(), L"DllPath"), c.path);
  }
}

}  // namespace
