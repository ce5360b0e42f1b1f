// The resources of the built korvane.exe, read back as Windows reads them: the version resource
// that a file's properties show (GetFileVersionInfoW, VerQueryValueW) and the application
// manifest that the loader applies when the program starts (resource 1 of type RT_MANIFEST).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/unique_library.h"
#include "tests/support/registry_key.h"
#include "tests/support/run_process.h"

namespace {

// The tests read the program in the build directory, so it must have been built there first. If it
// is absent, the tests fail on an empty version resource or a null image handle.
std::wstring ToolPath() { return WideFromAnsi(BuildDirectory() + "\\korvane.exe"); }

// The version resource of korvane.exe, empty when there is none.
std::vector<BYTE> VersionResource() {
  const std::wstring path = ToolPath();
  // The size is asked for first because the buffer must be that large. Zero means that no version
  // resource can be read, and the second call is skipped; if that call fails, the buffer is
  // cleared, so callers need only check for empty.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  std::vector<BYTE> data(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) data.clear();
  return data;
}

// One value of a version resource, or null when it is missing.
const void* QueryValue(std::vector<BYTE>& resource, const std::wstring& name, UINT* length) {
  void* value = nullptr;
  *length = 0;
  // The pointer given back lies inside resource, so it is valid only while that vector lives
  // unchanged. The length is in bytes for the root and Translation blocks, but in characters for a
  // string value.
  if (!VerQueryValueW(resource.data(), name.c_str(), &value, length)) return nullptr;
  return value;
}

TEST(VersionResource, FixedPartCarriesTheProjectVersion) {
  std::vector<BYTE> resource = VersionResource();
  ASSERT_FALSE(resource.empty()) << "korvane.exe has no version resource";
  UINT length = 0;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(QueryValue(resource, L"\\", &length));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
  // MAKELONG takes the low word first, so for version 1.2.3 versionHigh is 0x00010002. The patch
  // fills the high word of versionLow and the fourth part is 0, which gives 0x00030000.
  const DWORD versionHigh = MAKELONG(KORVANE_EXPECTED_VERSION_MINOR, KORVANE_EXPECTED_VERSION_MAJOR);
  const DWORD versionLow = MAKELONG(0, KORVANE_EXPECTED_VERSION_PATCH);
  EXPECT_EQ(info->dwFileVersionMS, versionHigh);
  EXPECT_EQ(info->dwFileVersionLS, versionLow);
  EXPECT_EQ(info->dwProductVersionMS, versionHigh);
  EXPECT_EQ(info->dwProductVersionLS, versionLow);
  EXPECT_EQ(info->dwFileFlags & info->dwFileFlagsMask, 0u) << "a release is no debug or pre-release build";
  EXPECT_EQ(info->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(VersionResource, OneLanguageBlockForUsEnglishUnicode) {
  std::vector<BYTE> resource = VersionResource();
  ASSERT_FALSE(resource.empty()) << "korvane.exe has no version resource";
  UINT length = 0;
  const auto* languages =
      static_cast<const WORD*>(QueryValue(resource, L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(languages, nullptr);
  // Four bytes are exactly one pair of language and code page; a second translation would make it
  // eight.
  ASSERT_EQ(length, 2 * sizeof(WORD));
  EXPECT_EQ(languages[0], 0x0409);  // U.S. English
  EXPECT_EQ(languages[1], 1200);    // Unicode (UTF-16)
}

struct StringRow {
  const char* name;
  const wchar_t* value;  // null: any text that is not empty
};

class VersionStringTest : public ::testing::TestWithParam<StringRow> {};

TEST_P(VersionStringTest, HasItsValueInTheUsEnglishBlock) {
  std::vector<BYTE> resource = VersionResource();
  ASSERT_FALSE(resource.empty()) << "korvane.exe has no version resource";
  // The block's name is the Translation pair in hex: 0x0409, then 1200, which is 0x04B0. If that
  // pair changes, this name must change with it.
  const std::wstring name = L"\\StringFileInfo\\040904B0\\" + WideFromAnsi(GetParam().name);
  UINT length = 0;
  const auto* text = static_cast<const wchar_t*>(QueryValue(resource, name, &length));
  ASSERT_NE(text, nullptr) << GetParam().name << " is missing";
  const std::wstring value(text);
  if (GetParam().value == nullptr) {
    EXPECT_FALSE(value.empty());
  } else {
    EXPECT_EQ(value, GetParam().value);
  }
}

// The L prefix of the literal before each macro makes the joined literal wide, so the macros must
// expand to narrow string literals. The row's name becomes part of the test's name and must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Strings, VersionStringTest,
    ::testing::Values(StringRow{"FileVersion", L"" KORVANE_EXPECTED_VERSION},
                      StringRow{"ProductVersion", L"" KORVANE_EXPECTED_VERSION},
                      StringRow{"ProductName", L"Korvane"},
                      StringRow{"InternalName", L"" KORVANE_EXPECTED_RELEASE_NAME},
                      StringRow{"OriginalFilename", L"" KORVANE_EXPECTED_RELEASE_NAME},
                      StringRow{"FileDescription", nullptr}, StringRow{"CompanyName", L"Korvane developers"},
                      StringRow{"LegalCopyright", L"Copyright (C) 2026 Korvane developers"}),
    [](const ::testing::TestParamInfo<StringRow>& info) { return std::string(info.param.name); });

// The image opened as resources only: nothing of it runs.
UniqueLibrary OpenImageResources() {
  // As the image is mapped only as data, a 64-bit korvane.exe can be read by a 32-bit test too.
  return UniqueLibrary(
      LoadLibraryExW(ToolPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
  // The callback's one free argument carries the address of the caller's int. Returning TRUE keeps
  // the enumeration going, so a second manifest would be counted as well.
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The XML of the application manifest, empty when there is none.
std::string Manifest(HMODULE image) {
  HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(image, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  // The resource need not end in a null, so its size sets the string's length. The copy stays
  // valid after the image is closed, which the locked pointer does not.
  return std::string(static_cast<const char*>(bytes), SizeofResource(image, found));
}

// The start tag of the first element `name`, e.g. "<supportedOS Id=...", or empty.
std::string Element(const std::string& xml, const std::string& name) {
  // The blank after the name keeps a longer element name with the same start from matching; it
  // also means that a tag without attributes is not found. The result runs through the first ">",
  // including the slash of a "/>".
  const size_t start = xml.find("<" + name + " ");
  if (start == std::string::npos) return {};
  const size_t end = xml.find('>', start);
  return end == std::string::npos ? std::string() : xml.substr(start, end - start + 1);
}

TEST(ApplicationManifest, IsTheProcessManifestOfTheImage) {
  UniqueLibrary image = OpenImageResources();
  ASSERT_NE(image.get(), nullptr);
  // The count covers manifests under any name or number, while Manifest() reads number 1 only.
  // Both checks together show that the single manifest is the one for the process.
  int manifests = 0;
  EnumResourceNamesW(image.get(), RT_MANIFEST, CountName, reinterpret_cast<LONG_PTR>(&manifests));
  EXPECT_EQ(manifests, 1);
  const std::string xml = Manifest(image.get());
  ASSERT_FALSE(xml.empty()) << "no RT_MANIFEST resource 1";
  // With position 0, rfind can match only at the very start, so a byte order mark or a blank
  // before the declaration fails.
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u) << xml;
  EXPECT_NE(xml.find("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"),
            std::string::npos);
}

TEST(ApplicationManifest, RunsAsTheInvokerWithoutUserInterfaceAccess) {
  UniqueLibrary image = OpenImageResources();
  ASSERT_NE(image.get(), nullptr);
  const std::string xml = Manifest(image.get());
  // Windows reads the level only in this namespace.
  EXPECT_NE(xml.find("<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">"), std::string::npos) << xml;
  const std::string level = Element(xml, "requestedExecutionLevel");
  ASSERT_FALSE(level.empty()) << xml;
  EXPECT_NE(level.find(" level=\"asInvoker\""), std::string::npos) << level;
  EXPECT_NE(level.find(" uiAccess=\"false\""), std::string::npos) << level;
  // Profile names and output stay in the system's ANSI code page.
  EXPECT_EQ(xml.find("activeCodePage"), std::string::npos);
}

TEST(ApplicationManifest, NamesEverySupportedSystem) {
  UniqueLibrary image = OpenImageResources();
  ASSERT_NE(image.get(), nullptr);
  const std::string xml = Manifest(image.get());
  EXPECT_NE(xml.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">"),
            std::string::npos)
      << xml;
  const struct {
    const char* system;
    const char* id;
  } systems[] = {
      {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
  };
  for (const auto& s : systems) {
    // The tag is compared as plain text, so other letter case in the id or a blank before "/>"
    // makes the search miss.
    EXPECT_NE(xml.find(std::string("<supportedOS Id=\"") + s.id + "\"/>"), std::string::npos)
        << s.system << " is not named";
  }
}

}  // namespace
