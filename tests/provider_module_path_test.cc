// The provider's file found without loading it, over a scripted platform: the loaded module
// first, then the client's registration in this process's registry view and, only where that
// names none, in the other view; never the system directory, and nothing loaded.
#include "loader/provider_module_path.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/loader_fake_platform.h"

namespace {

const std::wstring kOwnClient = L"HKLM\\Software\\Clients\\Mail\\Microsoft Outlook";
const std::wstring kOtherClient = L"HKLM-other\\Software\\Clients\\Mail\\Microsoft Outlook";
const HMODULE kLoaded = FakeLoaderPlatform::FakeModule(9);

struct PathCase {
  const char* name;
  std::function<void(FakeLoaderPlatform&)> script;
  const wchar_t* path;  // null: none
};

TEST(ProviderModulePath, NamesTheModuleThatABindWouldTake) {
  const PathCase cases[] = {
      {"nothing registered: none, not the system directory's", [](FakeLoaderPlatform&) {}, nullptr},
      {"this view's DllPathEx",
       [](FakeLoaderPlatform& p) { p.SetWideValue(kOwnClient, L"DllPathEx", REG_SZ, L"C:\\own.dll"); },
       L"C:\\own.dll"},
      {"the other view's, where this one names none",
       [](FakeLoaderPlatform& p) { p.SetWideValue(kOtherClient, L"DllPath", REG_SZ, L"C:\\other.dll"); },
       L"C:\\other.dll"},
      {"this view's wins over the other's",
       [](FakeLoaderPlatform& p) {
         p.SetWideValue(kOwnClient, L"DllPath", REG_SZ, L"C:\\own.dll");
         p.SetWideValue(kOtherClient, L"DllPathEx", REG_SZ, L"C:\\other.dll");
       },
       L"C:\\own.dll"},
      {"a client key in this view without a path value: the other view's",
       [](FakeLoaderPlatform& p) {
         p.AddKey(kOwnClient);
         p.SetWideValue(kOtherClient, L"DllPathEx", REG_SZ, L"C:\\other.dll");
       },
       L"C:\\other.dll"},
      {"a loaded provider module wins over every registration",
       [](FakeLoaderPlatform& p) {
         p.loadedModules[L"msmapi32.dll"] = kLoaded;
         p.moduleFileNames[kLoaded] = L"C:\\Loaded\\msmapi32.dll";
         p.SetWideValue(kOwnClient, L"DllPathEx", REG_SZ, L"C:\\own.dll");
       },
       L"C:\\Loaded\\msmapi32.dll"},
      {"a loaded module whose name cannot be read: none",
       [](FakeLoaderPlatform& p) {
         p.loadedModules[L"olmapi32.dll"] = kLoaded;
         p.SetWideValue(kOwnClient, L"DllPathEx", REG_SZ, L"C:\\own.dll");
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLoaderPlatform platform;
    c.script(platform);
    ScopedLoaderPlatform installed(&platform);
    const CandidatePath path = FindProviderModulePath();
    EXPECT_EQ(path, c.path == nullptr ? CandidatePath() : CandidatePath(c.path));
    // Read only: no candidate loaded, the loaded module's reference given back, every key closed.
    EXPECT_TRUE(platform.libraryLoads.empty());
    EXPECT_EQ(platform.Count("GetSystemDirectoryW"), 0);
    EXPECT_EQ(platform.OutstandingReferences(kLoaded), 0);
    EXPECT_EQ(platform.OpenKeyCount(), 0);
  }
}

}  // namespace
