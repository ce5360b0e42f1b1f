// The diagnostics on standard error, end to end under Wine against the simulated provider: each
// line in the run that should say it, with the standard output of that run byte for byte that of
// a run which says nothing on standard error (a twin with the same output), or as it is written
// here where no such twin exists; with -c the same lines beside the CSV. Nothing on standard
// error in a clean run is checked by every run of RunToolChecked.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/registry_key.h"

namespace {

using nlohmann::json;

constexpr char kUid[] = "0102030405060708090A0B0C0D0E0F10";
constexpr char kTag[] = "6620001E";

json Exchange() { return {{"serviceName", "MSEMS"}, {"displayName", "A"}, {"sectionUid", kUid}}; }
// An Exchange service whose display name the service table does not hold.
constexpr char kUid2[] = "2122232425262728292A2B2C2D2E2F30";
json UnnamedExchange() { return {{"serviceName", "MSEMS"}, {"sectionUid", kUid2}}; }

json Work(json extra = json::object()) {
  json profile = {
      {"name", "Work"},
      {"default", true},
      {"services", {Exchange()}},
      {"sections", {{kUid, {{"properties", {{{"tag", "0x6620001E"}, {"value", "mail.example.com"}}}}}}}}};
  profile.update(extra);
  return profile;
}

json Fault(const std::string& call, const std::string& result, int occurrence = 1) {
  return {{"call", call}, {"result", result}, {"occurrence", occurrence}};
}

json WithFault(json fault, json profiles = json::array({Work()})) {
  return {{"profiles", profiles}, {"faults", {fault}}};
}

const json kNoProfiles = {{"profiles", json::array()}};
const json kWorkWithoutServices = {{"profiles", {{{"name", "Work"}, {"default", true}}}}};

struct Scenario {
  json store;
  std::vector<std::string> arguments;
  ExpectedTable table;  // of the same run with -c
};

// No run has the same standard output without the line: the output is written out instead.
const Scenario kNoTwin{json(nullptr), {}, {}};

// The table's row of an account of Work for the property 0x6620001E.
std::string AccountRow(const std::string& account, const std::string& outcome, const std::string& value,
                       const std::string& code) {
  return "Work," + account + ",0x6620001E," + outcome + "," + value + "," + code + ",";
}

struct Case {
  const char* what;
  Scenario run;
  std::string line;         // what standard error says, before text mode
  Scenario twin;            // the same standard output, nothing on standard error; null store: none
  std::string output = "";  // the output itself where there is no twin, before text mode
};

class DiagnosticLines : public ProviderFixture {
 protected:
  ProcessResult Start(const Scenario& run, bool csv) {
    WriteStore(run.store);
    std::vector<std::string> arguments = run.arguments;
    if (!csv) return RunTool(arguments, run.table);
    arguments.insert(arguments.begin(), "-c");
    return RunTool(arguments, ExpectedTable::OfATableRun());
  }

  // Each case as text and as CSV.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      for (bool csv : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (csv ? " (-c)" : ""));
        const ProcessResult run = Start(c.run, csv);
        EXPECT_EQ(run.errors, TextModeBytes(c.line));
        EXPECT_EQ(run.exitCode, 0u);
        // The table's rows are checked by the text run.
        if (csv) continue;
        if (!c.twin.store.is_null()) {
          const ProcessResult twin = Start(c.twin, csv);
          EXPECT_EQ(twin.errors, "");
          EXPECT_EQ(run.output, twin.output);
        } else {
          EXPECT_EQ(WithoutStamp(run.output), TextModeBytes(c.output));
        }
      }
    }
  }
};

TEST_F(DiagnosticLines, TheProfileItsServicesOrItsServiceTable) {
  const Scenario withoutServices{
      {{"profiles", {{{"name", "Wrok"}}, {{"name", "Work"}}}}}, {"-p", "Wrok", kTag}, {}};
  const Scenario workWithoutServices{kWorkWithoutServices, {"-p", "Work", kTag}, {}};
  Check({
      {"a profile name that no profile has",
       {{{"profiles", {Work()}}}, {"-p", "Wrok", kTag}, {"Wrok,,,profile-unread,,0x8004010F,"}},
       "korvane: the profile \"Wrok\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\n",
       withoutServices},
      {"no profile administration object",
       {WithFault(Fault("MAPIAdminProfiles", "0x80040605")),
        {"-p", "Work", kTag},
        {"Work,,,profile-unread,,0x80040605,"}},
       "korvane: the profile administration could not be opened for profile \"Work\" "
       "(MAPI_E_NOT_INITIALIZED 0x80040605)\n",
       workWithoutServices},
      {"the service table cannot be had",
       {WithFault(Fault("IMsgServiceAdmin::GetMsgServiceTable", "0x80040115")),
        {"-p", "Work", kTag},
        {"Work,,,profile-unread,,0x80040115,"}},
       "korvane: the service table of profile \"Work\" could not be read (MAPI_E_NETWORK_ERROR 0x80040115)\n",
       workWithoutServices},
      {"the service table cannot be queried, a code without a name",
       {WithFault(Fault("HrQueryAllRows", "0x80041234")),
        {"-p", "Work", kTag},
        {"Work,,,profile-unread,,0x80041234,"}},
       "korvane: the service table of profile \"Work\" could not be read (code 0x80041234)\n",
       workWithoutServices},
  });
}

TEST_F(DiagnosticLines, AnAccountsSection) {
  // The forced open is refused and (in the 32-bit build) the internal opener refuses too.
  const json refusing =
      WithFault(Fault("ISectionOpener::OpenSection", "0x80070005"), {Work({{"refuseForceAccess", true}})});
  // The second account, which has no display name, refuses it.
  json namedThenUnnamed = Work({{"services", {Exchange(), UnnamedExchange()}}});
  namedThenUnnamed["sections"][kUid2] = {{"refuseForceAccess", true}};
  Check({
      {"the section cannot be opened",
       {refusing, {kTag}, {AccountRow("A", "unopened", "", "0x80070005")}},
       "korvane: the Exchange Global Profile section of account \"A\" in profile \"Work\" could not be "
       "opened "
       "(MAPI_E_NO_ACCESS 0x80070005)\n",
       kNoTwin,
       kBanner + "Profile: Work\nProperty: 0x6620001E\n\nExamining account A\n"},
      {"an account without a name after a named one: not the named one's",
       {WithFault(Fault("ISectionOpener::OpenSection", "0x80070005"), {namedThenUnnamed}),
        {kTag},
        {AccountRow("A", "located", "mail.example.com", ""), AccountRow("", "unopened", "", "0x80070005")}},
       "korvane: the Exchange Global Profile section of an account without a name in profile \"Work\" could "
       "not be opened (MAPI_E_NO_ACCESS 0x80070005)\n",
       // The text leaves out an account without a name whose section is not opened.
       {{{"profiles", {Work()}}}, {kTag}, {AccountRow("A", "located", "mail.example.com", "")}}},
  });
}

TEST_F(DiagnosticLines, TheDefaultProfileLookup) {
  const ExpectedTable noProfile = {",,,no-profile,,,"};
  const Scenario noProfiles{kNoProfiles, {kTag}, noProfile};
  Check({
      {"two default profiles",
       {{{"profiles", {{{"name", "Work"}, {"default", true}}, {{"name", "Home"}, {"default", true}}}}},
        {kTag},
        noProfile},
       "korvane: the default profile lookup found 2 default profiles, not one\n",
       noProfiles},
      {"none among several profiles",
       {{{"profiles", {{{"name", "Work"}}, {{"name", "Home"}}, {{"name", "Third"}}}}},
        {kTag},
        {",,,no-default-profile,,,"}},
       "korvane: the default profile lookup found no default profile among 3 profiles\n",
       kNoTwin,
       kBanner + "No default profile found\n"},
      {"a default profile without a name",
       {{{"profiles", {{{"default", true}}, {{"name", "Home"}}}}}, {kTag}, noProfile},
       "korvane: the default profile has no name that can be read\n",
       noProfiles},
      {"the profile table cannot be read",
       {WithFault(Fault("IProfAdmin::GetProfileTable", "0x8007000E")),
        {kTag},
        {",,,no-profile,,0x8007000E,"}},
       "korvane: the profile table could not be read (MAPI_E_NOT_ENOUGH_MEMORY 0x8007000E)\n",
       noProfiles},
  });
}

TEST_F(DiagnosticLines, TheProfileTableOfEveryProfileAndOfARestore) {
  Check({
      {"-a",
       {WithFault(Fault("HrQueryAllRows", "0x80040115")), {"-a", kTag}, {",,,no-profile,,0x80040115,"}},
       "korvane: the profile table could not be read (MAPI_E_NETWORK_ERROR 0x80040115)\n",
       {kNoProfiles, {"-a", kTag}, {",,,no-profile,,,"}}},
      // Whether a backup exists is not known: the accounts are not examined.
      {"-r",
       {WithFault(Fault("HrQueryAllRows", "0x80040115")),
        {"-r", "-p", "Work", kTag},
        {"Work,,,no-backup,,0x80040115,"}},
       "korvane: the profile table could not be read (MAPI_E_NETWORK_ERROR 0x80040115)\n",
       kNoTwin,
       kBanner + "Profile: Work\nProperty: 0x6620001E\nNo backup of this profile found\n"},
  });
}

// A backup not made: nothing is deleted, and the line says so; with -f the delete goes ahead and
// the line says that.
TEST_F(DiagnosticLines, ADeleteWithoutABackup) {
  const std::string located =
      "Examining account A\n\tLocated property\n\t\tProperty tag: 0x6620001E\n\t\tValue: mail.example.com\n";
  const std::string withheld =
      "\tNothing is deleted without a backup (-b deletes all the same).\n\n" + located;
  const std::string walk =
      "\tDeleting Property\n\n" + located + "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n";
  const std::string header = kBanner + "Profile: Work\nProperty: 0x6620001E\nBacking up profile Work\n";
  const json copyRefused = WithFault(Fault("IProfAdmin::CopyProfile", "0x80040111"));
  // Occurrence 1 is the read of the table that spells the profile, 2 the read-only look's.
  const json noAdministration = WithFault(Fault("MAPIAdminProfiles", "0x80040605", 3));
  const auto rows = [](const std::string& code, const std::string& outcome) {
    return ExpectedTable{"Work,,,backup-failed,," + code + ",",
                         AccountRow("A", outcome, "mail.example.com", "")};
  };
  Check({
      {"the copy is refused",
       {copyRefused, {"-d", "-p", "Work", kTag}, rows("0x80040111", "located")},
       "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (MAPI_E_LOGON_FAILED "
       "0x80040111)\n",
       kNoTwin,
       header + "Profile backup failed 0x80040111\n" + withheld},
      {"the copy is refused, forced",
       {copyRefused, {"-d", "-b", "-p", "Work", kTag}, rows("0x80040111", "deleted")},
       "korvane: the property is deleted without a backup of the profile (MAPI_E_LOGON_FAILED 0x80040111)\n",
       kNoTwin,
       header + "Profile backup failed 0x80040111\n" + walk},
      {"no administration object for the backup",
       {noAdministration, {"-d", "-p", "Work", kTag}, rows("0x80040605", "located")},
       "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (MAPI_E_NOT_INITIALIZED "
       "0x80040605)\n",
       kNoTwin,
       header + withheld},
      {"no administration object for the backup, forced",
       {noAdministration, {"-d", "-b", "-p", "Work", kTag}, rows("0x80040605", "deleted")},
       "korvane: the property is deleted without a backup of the profile (MAPI_E_NOT_INITIALIZED "
       "0x80040605)\n",
       kNoTwin,
       header + walk},
  });
}

TEST_F(DiagnosticLines, MapiNotInitialised) {
  Check({
      {"the provider refuses",
       {WithFault(Fault("MAPIInitialize", "0x80040605")), {kTag}, {",,,mapi-failed,,0x80040605,"}},
       // Of this build's bitness: the bitness is not named.
       "korvane: the messaging provider could not be started (MAPI_E_NOT_INITIALIZED 0x80040605)\n",
       kNoTwin,
       kBanner + "Error initializing MAPI. HRESULT = 0x80040605\n"},
  });
}

// Nothing bound at all, not even the system directory's module: no mail client.
TEST_F(DiagnosticLines, NoMessagingProviderAtAllIsNoMailClient) {
  UnregisterProvider();
  // Wine's own mapi32.dll, the system directory's candidate, turned off for korvane.exe.
  const ScopedDllOverrides withoutSystemProvider(L"korvane.exe", {L"mapi32"}, L"");
  for (bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "-c" : "text");
    const ProcessResult run =
        csv ? RunTool({"-c", kTag}, ExpectedTable::OfATableRun()) : RunTool({kTag}, {",,,no-mail-client,,,"});
    EXPECT_EQ(run.errors,
              TextModeBytes("korvane: no mail client with the messaging interface is installed (no messaging "
                            "provider is registered)\n"));
    EXPECT_EQ(run.exitCode, 0u);
    if (!csv) {
      EXPECT_EQ(run.output, TextModeBytes(kBanner + "No mail client is installed: nothing was examined.\n"));
    }
  }
}

// The same name in the table: code page 1252's characters in UTF-8 (its five bytes without one as
// U+0081, U+008D, U+008F, U+0090 and U+009D), the field quoted for its blank and its comma.
const std::string kEveryByteInUtf8 =
    " !#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz"
    "{|}~\x7F\xE2\x82\xAC\xC2\x81\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1"
    "\xCB\x86\xE2\x80\xB0\xC5\xA0\xE2\x80\xB9\xC5\x92\xC2\x8D\xC5\xBD\xC2\x8F\xC2\x90\xE2\x80\x98\xE2"
    "\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94\xCB\x9C\xE2\x84\xA2\xC5\xA1"
    "\xE2\x80\xBA\xC5\x93\xC2\x9D\xC5\xBE\xC5\xB8\xC2\xA0\xC2\xA1\xC2\xA2\xC2\xA3\xC2\xA4\xC2\xA5\xC2"
    "\xA6\xC2\xA7\xC2\xA8\xC2\xA9\xC2\xAA\xC2\xAB\xC2\xAC\xC2\xAD\xC2\xAE\xC2\xAF\xC2\xB0\xC2\xB1\xC2"
    "\xB2\xC2\xB3\xC2\xB4\xC2\xB5\xC2\xB6\xC2\xB7\xC2\xB8\xC2\xB9\xC2\xBA\xC2\xBB\xC2\xBC\xC2\xBD\xC2"
    "\xBE\xC2\xBF\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85\xC3\x86\xC3\x87\xC3\x88\xC3\x89\xC3"
    "\x8A\xC3\x8B\xC3\x8C\xC3\x8D\xC3\x8E\xC3\x8F\xC3\x90\xC3\x91\xC3\x92\xC3\x93\xC3\x94\xC3\x95\xC3"
    "\x96\xC3\x97\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B\xC3\x9C\xC3\x9D\xC3\x9E\xC3\x9F\xC3\xA0\xC3\xA1\xC3"
    "\xA2\xC3\xA3\xC3\xA4\xC3\xA5\xC3\xA6\xC3\xA7\xC3\xA8\xC3\xA9\xC3\xAA\xC3\xAB\xC3\xAC\xC3\xAD\xC3"
    "\xAE\xC3\xAF\xC3\xB0\xC3\xB1\xC3\xB2\xC3\xB3\xC3\xB4\xC3\xB5\xC3\xB6\xC3\xB7\xC3\xB8\xC3\xB9\xC3"
    "\xBA\xC3\xBB\xC3\xBC\xC3\xBD\xC3\xBE\xC3\xBF";

// Names are ANSI text: redirected to a file, every byte 0x20-0xFF of a profile's name arrives as
// it is, on standard output and on standard error alike.
TEST_F(DiagnosticLines, RedirectedNamesArriveByteForByte) {
  if (GetACP() != 1252)
    GTEST_SKIP() << "the table's name is code page 1252's; the ANSI code page is " << GetACP();
  std::string name;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte != '"') name += static_cast<char>(byte);  // the store's own quoting aside
  }
  WriteStore({{"profiles", {{{"name", "Work"}, {"default", true}}}}});
  const ProcessResult run =
      RunTool({"-p", name, kTag}, {"\"" + kEveryByteInUtf8 + "\",,,profile-unread,,0x8004010F,"});
  EXPECT_EQ(run.output, TextModeBytes(kBanner + "Profile: " + name + "\nProperty: 0x6620001E\n\n"));
  EXPECT_EQ(run.errors, TextModeBytes("korvane: the profile \"" + name +
                                      "\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\n"));
}

}  // namespace
