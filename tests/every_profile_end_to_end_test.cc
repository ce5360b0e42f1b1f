// korvane.exe -a under Wine against the simulated provider: every profile of the profile table in
// one run, the tool's own backups skipped, each profile printing what a run naming it prints,
// and "No profile found" when none is left.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/found_text.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

// "Work" (the default) and "Home", each with an Exchange account holding the property, a
// profile without a name column (no name to examine it by) and "Empty" without services.
json SeveralProfiles() {
  const json work =
      DefaultProfile("Work", {Exchange("Mailbox - Ann", kUid1), Service("MSPST MS", "Folders", nullptr)},
                     {{kUid1, Found()}});
  json unnamed = Profile("", {}, json::object());
  unnamed.erase("name");
  return {{"profiles",
           {work, Profile("Home", {Exchange("Mailbox - Home", kUid2)}, {{kUid2, Found()}}), unnamed,
            Profile("Empty", {}, json::object())}}};
}

const std::string kNoProfile = kBanner + "No profile found\n";

class EveryProfile : public ProviderFixture {
 protected:
  // What a run naming the profile prints from its "Profile: " line on.
  std::string NamedRun(const std::string& profile, const std::vector<std::string>& switches,
                       const ExpectedTable& table) {
    std::vector<std::string> arguments = {"-p", profile};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    const std::string output = RunToolChecked(arguments, table).output;
    const std::string banner = TextModeBytes(kBanner);
    EXPECT_EQ(output.substr(0, banner.size()), banner);
    return output.substr(banner.size());
  }

  // The names of the stored profiles in store order, stamps replaced.
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    const json store = ReadStore();
    for (const json& p : store["profiles"]) names.push_back(WithoutStamp(p.value("name", "<none>")));
    return names;
  }
};

TEST_F(EveryProfile, EachProfileInTableOrderWithAnEmptyLineBetweenAndTheBackupSkipped) {
  WriteStore(SeveralProfiles());
  // Earlier delete runs back "Work" and "Home" up; the backups keep the property.
  RunToolChecked({"-p", "Work", "-d", kFoundTag}, {"Work,,,backed-up,,,Work-KorvaneBackup-<stamp>",
                                                   "Work,Mailbox - Ann,0x66000003,deleted,42,,"});
  RunToolChecked({"-p", "Home", "-d", kFoundTag}, {"Home,,,backed-up,,,Home-KorvaneBackup-<stamp>",
                                                   "Home,Mailbox - Home,0x66000003,deleted,42,,"});
  EXPECT_EQ(StoredNames(),
            (std::vector<std::string>{"Work", "Home", "<none>", "Empty", "Work-KorvaneBackup-<stamp>",
                                      "Home-KorvaneBackup-<stamp>"}));

  const std::string workRow = "Work,Mailbox - Ann,0x66000003,not-found,,,";
  const std::string homeRow = "Home,Mailbox - Home,0x66000003,not-found,,,";
  const ToolRun run = RunToolChecked({"-a", kFoundTag}, {workRow, homeRow});
  const std::string work =
      "Profile: Work\nProperty: 0x66000003\n\nExamining account Mailbox - Ann\n"
      "\tThis property was not found in this account.\n";
  const std::string home =
      "Profile: Home\nProperty: 0x66000003\n\nExamining account Mailbox - Home\n"
      "\tThis property was not found in this account.\n";
  const std::string empty = "Profile: Empty\nProperty: 0x66000003\n\n";
  EXPECT_EQ(run.output, TextModeBytes(kBanner + work + "\n" + home + "\n" + empty));
  // The same bytes, profile by profile, as runs naming each one.
  EXPECT_EQ(run.output, TextModeBytes(kBanner) + NamedRun("Work", {kFoundTag}, {workRow}) +
                            TextModeBytes("\n") + NamedRun("Home", {kFoundTag}, {homeRow}) +
                            TextModeBytes("\n") + NamedRun("Empty", {kFoundTag}, {}));

  // The names are read, and everything given back, before the first profile is examined; the
  // backups are never administered.
  const Lines start(run.journal.begin(), run.journal.begin() + 8);
  EXPECT_EQ(start,
            (Lines{"MAPIInitialize init=null -> 0x00000000",
                   "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#",
                   "IProfAdmin::GetProfileTable # flags=0x00000000 -> 0x00000000 out=IMAPITable#",
                   "HrQueryAllRows table=IMAPITable# columns=0x3001001E restriction=null sort=null max=0 "
                   "-> 0x00000000 rows=6 out=buffer#",
                   "FreeProws buffer# rows=6", "IMAPITable::Release # refs=0", "IProfAdmin::Release # refs=0",
                   "MAPIAdminProfiles flags=0x00000000 -> 0x00000000 out=IProfAdmin#"}));
  EXPECT_EQ(
      Only(run.journal, {"IProfAdmin::AdminServices"}),
      (Lines{"IProfAdmin::AdminServices # profile=\"Work\" password=null ui=0x00000000 flags=0x00000000 -> "
             "0x00000000 out=IMsgServiceAdmin#",
             "IProfAdmin::AdminServices # profile=\"Home\" password=null ui=0x00000000 flags=0x00000000 -> "
             "0x00000000 out=IMsgServiceAdmin#",
             "IProfAdmin::AdminServices # profile=\"Empty\" password=null ui=0x00000000 flags=0x00000000 -> "
             "0x00000000 out=IMsgServiceAdmin#"}));
  EXPECT_EQ(Only(run.journal, {"MAPIInitialize", "MAPIUninitialize"}).size(), 2u);
}

// "Empty" has no account to hold the property: it is only examined, and not backed up.
TEST_F(EveryProfile, DeleteBacksUpEachProfileHoldingItAndDeletesInEachButNeverInABackup) {
  // A backup of "Work" from an earlier day's delete run, so that no new name can equal it.
  json store = SeveralProfiles();
  store["profiles"].push_back(BackupCopy(store["profiles"][0], "Work-KorvaneBackup-2026-01-02-03:04:05"));
  WriteStore(store);

  const ToolRun run = RunToolChecked(
      {"-a", "-d", kFoundTag},
      {"Work,,,backed-up,,,Work-KorvaneBackup-<stamp>", "Work,Mailbox - Ann,0x66000003,deleted,42,,",
       "Home,,,backed-up,,,Home-KorvaneBackup-<stamp>", "Home,Mailbox - Home,0x66000003,deleted,42,,"});
  const auto header = [](const std::string& profile) {
    return "Profile: " + profile + "\nProperty: 0x66000003\nBacking up profile " + profile +
           "\nProfile backed up to " + profile + "-KorvaneBackup-<stamp>\n\tDeleting Property\n\n";
  };
  EXPECT_EQ(run.output,
            TextModeBytes(kBanner + header("Work") + "Examining account Mailbox - Ann\n" + kDeleted + "\n" +
                          header("Home") + "Examining account Mailbox - Home\n" + kDeleted +
                          "\nProfile: Empty\nProperty: 0x66000003\n\n"));
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::CopyProfile"}).size(), 2u);
  EXPECT_EQ(Only(run.journal, {"IProfSect::DeleteProps"}).size(), 2u);
  EXPECT_EQ(Only(run.journal, {"MAPIInitialize", "MAPIUninitialize"}).size(), 2u);

  EXPECT_EQ(StoredNames(),
            (std::vector<std::string>{"Work", "Home", "<none>", "Empty", "Work-KorvaneBackup-<stamp>",
                                      "Work-KorvaneBackup-<stamp>", "Home-KorvaneBackup-<stamp>"}));
  const json stored = ReadStore()["profiles"];
  EXPECT_EQ(stored[4]["sections"][kUid1]["properties"], Found()["properties"])
      << "the earlier backup was changed";
  EXPECT_EQ(stored[0]["sections"][kUid1]["properties"], json::array());
  EXPECT_EQ(stored[1]["sections"][kUid2]["properties"], json::array());
  EXPECT_EQ(stored[5]["sections"][kUid1]["properties"], Found()["properties"])
      << "the new backup of Work keeps it";
  EXPECT_EQ(stored[6]["sections"][kUid2]["properties"], Found()["properties"])
      << "the new backup of Home keeps it";
}

TEST_F(EveryProfile, NoProfileLeft) {
  json onlyBackups = SeveralProfiles();
  onlyBackups["profiles"][0]["name"] = "Work-KorvaneBackup-2026-03-05-09:07:02";
  onlyBackups["profiles"][1]["name"] = "x-KorvaneBackup-";
  onlyBackups["profiles"].erase(3);
  // The table of SeveralProfiles, read with a fault.
  const auto faulted = [](const char* call, const json& answer) {
    return json{{"profiles", SeveralProfiles()["profiles"]}, {"faults", {Fault(call, answer)}}};
  };
  // Where the table could not be read, standard error says so.
  const std::string unread = "korvane: the profile table could not be read";
  const std::string code605 = unread + " (MAPI_E_NOT_INITIALIZED 0x80040605)\n";
  const std::string code00E = unread + " (MAPI_E_NOT_ENOUGH_MEMORY 0x8007000E)\n";
  const std::string code115 = unread + " (MAPI_E_NETWORK_ERROR 0x80040115)\n";
  // The table's one row, with the code where the table was not read.
  const auto noProfile = [](const std::string& code) { return ",,,no-profile,," + code + ","; };
  struct Case {
    const char* name;
    json store;
    std::string errors;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"no profiles", {{"profiles", json::array()}}, "", noProfile("")},
      {"only backups and a profile without a name", onlyBackups, "", noProfile("")},
      {"MAPIAdminProfiles fails", faulted("MAPIAdminProfiles", {{"result", "0x80040605"}}), code605,
       noProfile("0x80040605")},
      {"MAPIAdminProfiles fails with an object",
       faulted("MAPIAdminProfiles", {{"result", "0x80040605"}, {"withObject", true}}), code605,
       noProfile("0x80040605")},
      {"MAPIAdminProfiles gives no object", faulted("MAPIAdminProfiles", {{"noObject", true}}), unread + "\n",
       noProfile("0x00000000")},
      {"GetProfileTable fails", faulted("IProfAdmin::GetProfileTable", {{"result", "0x8007000E"}}), code00E,
       noProfile("0x8007000E")},
      {"GetProfileTable fails with a table",
       faulted("IProfAdmin::GetProfileTable", {{"result", "0x8007000E"}, {"withObject", true}}), code00E,
       noProfile("0x8007000E")},
      {"GetProfileTable gives no table", faulted("IProfAdmin::GetProfileTable", {{"noObject", true}}),
       unread + "\n", noProfile("0x00000000")},
      {"the query fails", faulted("HrQueryAllRows", {{"result", "0x80040115"}}), code115,
       noProfile("0x80040115")},
      {"the query fails with rows",
       faulted("HrQueryAllRows", {{"result", "0x80040115"}, {"withObject", true}}), code115,
       noProfile("0x80040115")},
      {"the query gives no rows", faulted("HrQueryAllRows", {{"noObject", true}}), unread + "\n",
       noProfile("0x00000000")},
  };
  for (const auto& [name, store, errors, row] : cases) {
    SCOPED_TRACE(name);
    WriteStore(store);
    const ToolRun run = RunToolChecked({"-a", "-d", kFoundTag}, {row}, errors);
    EXPECT_EQ(run.output, TextModeBytes(kNoProfile));
    EXPECT_EQ(Only(run.journal, {"IProfAdmin::AdminServices", "IProfAdmin::CopyProfile"}), Lines{});
    EXPECT_EQ(Only(run.journal, {"MAPIUninitialize"}).size(), 1u);
  }
}

}  // namespace
