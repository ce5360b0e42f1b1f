// The diagnostics on standard error, end to end under Wine against the simulated provider: each
// line in the run that should say it, with the standard output of that run byte for byte that of
// a run which says nothing on standard error (a twin with the same output), or as it is written
// here where no such twin exists; with -c the same lines beside the CSV. Nothing on standard
// error in a clean run is checked by every run of RunToolChecked.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/provider_fixture.h"
#include "tests/support/registry_key.h"

namespace {

using nlohmann::json;

constexpr char kUid[] = "0102030405060708090A0B0C0D0E0F10";
constexpr char kTag[] = "6620001E";
const std::string kBitness = sizeof(void*) == 8 ? "64-bit" : "32-bit";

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
};

// No run has the same standard output without the line: the output is written out instead.
const Scenario kNoTwin{json(nullptr), {}};

struct Case {
  const char* what;
  Scenario run;
  std::string line;         // what standard error says, before text mode
  Scenario twin;            // the same standard output, nothing on standard error; null store: none
  std::string output = "";  // the output itself where there is no twin, before text mode
  DWORD status = 0;         // a refused argument list's is 2
};

class DiagnosticLines : public ProviderFixture {
 protected:
  ProcessResult Start(const Scenario& run, bool csv) {
    WriteStore(run.store);
    std::vector<std::string> arguments = run.arguments;
    if (csv) arguments.insert(arguments.begin(), "-c");
    return RunTool(arguments);
  }

  // Each case as text and as CSV.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      for (bool csv : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (csv ? " (-c)" : ""));
        const ProcessResult run = Start(c.run, csv);
        EXPECT_EQ(run.errors, TextModeBytes(c.line));
        EXPECT_EQ(run.exitCode, c.status);
        // The CSV has a row with the code for most failures: its bytes are the CSV's tests' to check.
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
  const Scenario withoutServices{{{"profiles", {{{"name", "Wrok"}}, {{"name", "Work"}}}}},
                                 {"-p", "Wrok", kTag}};
  const Scenario workWithoutServices{kWorkWithoutServices, {"-p", "Work", kTag}};
  Check({
      {"a profile name that no profile has",
       {{{"profiles", {Work()}}}, {"-p", "Wrok", kTag}},
       "korvane: the profile \"Wrok\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\n",
       withoutServices},
      {"no profile administration object",
       {WithFault(Fault("MAPIAdminProfiles", "0x80040605")), {"-p", "Work", kTag}},
       "korvane: the profile administration could not be opened for profile \"Work\" "
       "(MAPI_E_NOT_INITIALIZED 0x80040605)\n",
       workWithoutServices},
      {"the service table cannot be had",
       {WithFault(Fault("IMsgServiceAdmin::GetMsgServiceTable", "0x80040115")), {"-p", "Work", kTag}},
       "korvane: the service table of profile \"Work\" could not be read (MAPI_E_NETWORK_ERROR 0x80040115)\n",
       workWithoutServices},
      {"the service table cannot be queried, a code without a name",
       {WithFault(Fault("HrQueryAllRows", "0x80041234")), {"-p", "Work", kTag}},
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
       {refusing, {kTag}},
       "korvane: the Exchange Global Profile section of account \"A\" in profile \"Work\" could not be "
       "opened "
       "(MAPI_E_NO_ACCESS 0x80070005)\n",
       kNoTwin,
       "Korvane Tool\nProfile: Work\nProperty: 0x6620001E\n\nExamining account A\n"},
      {"an account without a name after a named one: not the named one's",
       {WithFault(Fault("ISectionOpener::OpenSection", "0x80070005"), {namedThenUnnamed}), {kTag}},
       "korvane: the Exchange Global Profile section of an account without a name in profile \"Work\" could "
       "not be opened (MAPI_E_NO_ACCESS 0x80070005)\n",
       // The text leaves out an account without a name whose section is not opened.
       {{{"profiles", {Work()}}}, {kTag}}},
  });
}

TEST_F(DiagnosticLines, TheDefaultProfileLookup) {
  const Scenario noProfiles{kNoProfiles, {kTag}};
  Check({
      {"two default profiles",
       {{{"profiles", {{{"name", "Work"}, {"default", true}}, {{"name", "Home"}, {"default", true}}}}},
        {kTag}},
       "korvane: the default profile lookup found 2 default profiles, not one\n",
       noProfiles},
      {"none among several profiles",
       {{{"profiles", {{{"name", "Work"}}, {{"name", "Home"}}, {{"name", "Third"}}}}}, {kTag}},
       "korvane: the default profile lookup found no default profile among 3 profiles\n",
       kNoTwin,
       "Korvane Tool\nNo default profile found\n"},
      {"a default profile without a name",
       {{{"profiles", {{{"default", true}}, {{"name", "Home"}}}}}, {kTag}},
       "korvane: the default profile has no name that can be read\n",
       noProfiles},
      {"the profile table cannot be read",
       {WithFault(Fault("IProfAdmin::GetProfileTable", "0x8007000E")), {kTag}},
       "korvane: the profile table could not be read (MAPI_E_NOT_ENOUGH_MEMORY 0x8007000E)\n",
       noProfiles},
  });
}

TEST_F(DiagnosticLines, TheProfileTableOfEveryProfileAndOfARestore) {
  Check({
      {"-a",
       {WithFault(Fault("HrQueryAllRows", "0x80040115")), {"-a", kTag}},
       "korvane: the profile table could not be read (MAPI_E_NETWORK_ERROR 0x80040115)\n",
       {kNoProfiles, {"-a", kTag}}},
      // Whether a backup exists is not known: the accounts are not examined.
      {"-r",
       {WithFault(Fault("HrQueryAllRows", "0x80040115")), {"-r", "-p", "Work", kTag}},
       "korvane: the profile table could not be read (MAPI_E_NETWORK_ERROR 0x80040115)\n",
       kNoTwin,
       "Korvane Tool\nProfile: Work\nProperty: 0x6620001E\nNo backup of this profile found\n"},
  });
}

// A backup not made: nothing is deleted, and the line says so; with -f the delete goes ahead and
// the line says that.
TEST_F(DiagnosticLines, ADeleteWithoutABackup) {
  const std::string located =
      "Examining account A\n\tLocated property\n\t\tProperty tag: 0x6620001E\n\t\tValue: mail.example.com\n";
  const std::string withheld =
      "\tNothing is deleted without a backup (-f deletes all the same).\n\n" + located;
  const std::string walk =
      "\tDeleting Property\n\n" + located + "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n";
  const std::string header = "Korvane Tool\nProfile: Work\nProperty: 0x6620001E\nBacking up profile Work\n";
  const json copyRefused = WithFault(Fault("IProfAdmin::CopyProfile", "0x80040111"));
  // Occurrence 1 is the read-only look's.
  const json noAdministration = WithFault(Fault("MAPIAdminProfiles", "0x80040605", 2));
  Check({
      {"the copy is refused",
       {copyRefused, {"-d", "-p", "Work", kTag}},
       "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (MAPI_E_LOGON_FAILED "
       "0x80040111)\n",
       kNoTwin,
       header + "Profile backup failed 0x80040111\n" + withheld},
      {"the copy is refused, forced",
       {copyRefused, {"-d", "-f", "-p", "Work", kTag}},
       "korvane: the property is deleted without a backup of the profile (MAPI_E_LOGON_FAILED 0x80040111)\n",
       kNoTwin,
       header + "Profile backup failed 0x80040111\n" + walk},
      {"no administration object for the backup",
       {noAdministration, {"-d", "-p", "Work", kTag}},
       "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (MAPI_E_NOT_INITIALIZED "
       "0x80040605)\n",
       kNoTwin,
       header + withheld},
      {"no administration object for the backup, forced",
       {noAdministration, {"-d", "-f", "-p", "Work", kTag}},
       "korvane: the property is deleted without a backup of the profile (MAPI_E_NOT_INITIALIZED "
       "0x80040605)\n",
       kNoTwin,
       header + walk},
  });
}

TEST_F(DiagnosticLines, MapiNotInitialised) {
  Check({
      {"the provider refuses",
       {WithFault(Fault("MAPIInitialize", "0x80040605")), {kTag}},
       // Of this build's bitness: the bitness is not named.
       "korvane: the messaging provider could not be started (MAPI_E_NOT_INITIALIZED 0x80040605)\n",
       kNoTwin,
       "Korvane Tool\nError initializing MAPI. HRESULT = 0x80040605\n"},
  });
}

// Nothing bound at all, not even the system directory's module: no mail client.
TEST_F(DiagnosticLines, NoMessagingProviderAtAllIsNoMailClient) {
  UnregisterProvider();
  // Wine's own mapi32.dll, the system directory's candidate, turned off for korvane.exe.
  const ScopedDllOverrides withoutSystemProvider(L"korvane.exe", {L"mapi32"}, L"");
  for (bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "-c" : "text");
    const ProcessResult run = csv ? RunTool({"-c", kTag}) : RunTool({kTag});
    EXPECT_EQ(run.errors,
              TextModeBytes("korvane: no mail client with the messaging interface is installed (no messaging "
                            "provider is registered)\n"));
    EXPECT_EQ(run.exitCode, 0u);
    if (!csv) {
      EXPECT_EQ(run.output,
                TextModeBytes("Korvane Tool\nNo mail client is installed: nothing was examined.\n"));
    }
  }
}

// An argument list that describes no run: the synopsis, the one line of its mistake, status 2.
TEST_F(DiagnosticLines, AMistakeOfTheCommandLine) {
  const json store = {{"profiles", {Work()}}};
  const std::string synopsis =
      "Usage:  korvane [-p profile | -a] [-d [-b] | -r] [-n] [-f] [-e] [-c] [-q] <property tag>\n"
      "        korvane [-p profile | -a] -l [-e] [-c] [-q]\n"
      "        korvane [-p profile | -a] [-d [-b]] -k count [-n] [-f] [-e] [-c] [-q] [<property tag>]\n"
      "        korvane -v | -?\n"
      "Run korvane -? for every option.\n";
  auto notATag = [](const std::string& argument) {
    return "korvane: \"" + argument +
           "\" is not a property tag: one to eight hexadecimal digits, with or without 0x\n";
  };
  Check({
      {"a typo", {store, {"zzz"}}, notATag("zzz"), kNoTwin, synopsis, 2},
      {"a trailing blank", {store, {"1E "}}, notATag("1E "), kNoTwin, synopsis, 2},
      {"a digit that is not hexadecimal", {store, {"3001001G"}}, notATag("3001001G"), kNoTwin, synopsis, 2},
      {"past 32 bits", {store, {"100000000"}}, notATag("100000000"), kNoTwin, synopsis, 2},
      {"in a delete run", {store, {"-d", "zzz"}}, notATag("zzz"), kNoTwin, synopsis, 2},
      {"a switch of more than one letter",
       {store, {"-delete", kTag}},
       "korvane: \"-delete\" is not a switch of this tool\n",
       kNoTwin,
       synopsis,
       2},
      {"no tag", {store, {"-d"}}, "korvane: no property tag was given\n", kNoTwin, synopsis, 2},
  });
}

TEST_F(DiagnosticLines, AMistakeIsSaidAloneAndNothingIsStarted) {
  WriteStore({{"profiles", {Work()}}});
  const ProcessResult run = RunTool({"-p", "Wrok", "zzz"});
  EXPECT_EQ(run.errors,
            TextModeBytes("korvane: \"zzz\" is not a property tag: one to eight hexadecimal digits, with or "
                          "without 0x\n"));
  EXPECT_TRUE(JournalLines().empty()) << "the provider was called";
}

// Names are ANSI text: redirected to a file, every byte 0x20-0xFF of a profile's name arrives as
// it is, on standard output and on standard error alike.
TEST_F(DiagnosticLines, RedirectedNamesArriveByteForByte) {
  std::string name;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte != '"') name += static_cast<char>(byte);  // the store's own quoting aside
  }
  WriteStore({{"profiles", {{{"name", "Work"}, {"default", true}}}}});
  const ProcessResult run = RunTool({"-p", name, kTag});
  EXPECT_EQ(run.output, TextModeBytes("Korvane Tool\nProfile: " + name + "\nProperty: 0x6620001E\n\n"));
  EXPECT_EQ(run.errors, TextModeBytes("korvane: the profile \"" + name +
                                      "\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\n"));
}

}  // namespace
