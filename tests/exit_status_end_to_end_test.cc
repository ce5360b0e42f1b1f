// korvane.exe's exit status under Wine: 0 on every path without -e; with -e, 0 when nothing
// failed (and a locate run found nothing), 1 when a locate run found the property, 2 when
// anything failed or the state is unknown, 3 when there was nothing to examine. The output is the
// same either way.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/status_run.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

// The two stamps differ only in the day, 5 March against 1 March, so a store holding both backups
// has a clear newer and older one.
constexpr char kBackupName[] = "Work-KorvaneBackup-2026-03-05-09:07:02";
constexpr char kOlderBackupName[] = "Work-KorvaneBackup-2026-03-01-09:07:02";

// The section is present and readable but holds only a property under another tag than the one the
// cases look for. A locate run over it therefore ends in 0, where a section that cannot be opened
// ends in 2.
json Missing() { return SectionWith({Property("0x66010003", 1)}); }

// Two accounts let a case give one section the property and leave it out of the other:
// Work(Found(), Missing()) has it for Ann and not for Desk. With isDefault true, runs without -p
// or -a have a profile to fall back on.
json Work(const json& sectionA, const json& sectionB, bool isDefault = true) {
  json work = Profile("Work", {Exchange("Mailbox - Ann", kUid1), Exchange("Mailbox - Desk", kUid2)},
                      {{kUid1, sectionA}, {kUid2, sectionB}});
  // Written in both cases, so the store says false outright when a test wants no default profile.
  work["default"] = isDefault;
  return work;
}
// Nothing here sets "default", so a store with Work and Home has Work as its one default, and Home
// is examined only with -a.
json Home(const json& section) {
  return Profile("Home", {Exchange("Mailbox - Home", kUid1)}, {{kUid1, section}});
}
// Both accounts carry the same section, so a backup made from Found() can serve either account in
// a restore.
json Backup(const char* name, const json& section) { return BackupCopy(Work(section, section), name); }

// For cases where a single call goes wrong. An answer without "occurrence" or "result" leaves
// these to the fault itself. Cases that need two faults build their store directly.
json OneFault(const std::vector<json>& profiles, const char* call, const json& answer) {
  return Store(profiles, {Fault(call, answer)});
}

struct StatusCase {
  const char* name;
  json store;
  std::vector<std::string> arguments;  // without -e
  DWORD status;                        // with -e
  std::vector<std::string> rows;       // the table's, with -e or without
};

// The table's rows: of Work's two accounts and of Home's, for the property 0x66000003.
std::string AccountRow(const std::string& profile, const std::string& account, const std::string& outcome,
                       const std::string& value, const std::string& code, const std::string& backup) {
  return profile + "," + account + ",0x66000003," + outcome + "," + value + "," + code + "," + backup;
}
std::string Ann(const std::string& outcome, const std::string& value = "", const std::string& code = "",
                const std::string& backup = "") {
  return AccountRow("Work", "Mailbox - Ann", outcome, value, code, backup);
}
std::string Desk(const std::string& outcome, const std::string& value = "", const std::string& code = "") {
  return AccountRow("Work", "Mailbox - Desk", outcome, value, code, "");
}
std::string HomeRow(const std::string& outcome, const std::string& value) {
  return AccountRow("Home", "Mailbox - Home", outcome, value, "", "");
}
std::string WorkRow(const std::string& outcome, const std::string& code, const std::string& backup = "") {
  return "Work,,," + outcome + ",," + code + "," + backup;
}
const std::string kBackedUpRow = WorkRow("backed-up", "", "Work-KorvaneBackup-<stamp>");
const std::string kNoProfileRow = ",,,no-profile,,,";

// Joins the fixture that writes stores and runs the program with a parameter. The one test body
// below is run for each case of each suite instantiated from it.
class ExitStatus : public StatusRunFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExitStatus, WithAndWithoutTheSwitch) {
  const StatusCase& c = GetParam();
  WriteStore(c.store);
  // The failures' lines on standard error are checked elsewhere; here only that a clean run has none.
  const StatusRun without = RunWithStatus(c.arguments, c.rows, true);
  EXPECT_EQ(without.status, 0u) << "without -e";

  // The same store again: a delete run changed it.
  WriteStore(c.store);
  std::vector<std::string> arguments = c.arguments;
  arguments.push_back("-e");
  const StatusRun with = RunWithStatus(arguments, c.rows, true);
  EXPECT_EQ(with.status, c.status) << "with -e";
  // Backups made in the two runs carry their own stamps.
  EXPECT_EQ(WithoutStamp(with.output), WithoutStamp(without.output)) << "-e changed the output";
  // Standard error says nothing where nothing failed.
  if (with.status == 0 || with.status == 1) {
    EXPECT_EQ(with.errors, "");
  }
}

// These three stores serve several cases each. Every run gets its own fresh write, so a delete or
// restore in one case does not reach the next.
const json kWorkFound = Store({Work(Found(), Missing())});
const json kWorkMissing = Store({Work(Missing(), Missing())});
// Ann's live section lacks the property while the backup has it, so a restore has exactly one
// account to fill; Desk already has it.
const json kWorkAndBackup = Store({Work(Missing(), Found()), Backup(kBackupName, Found())});

INSTANTIATE_TEST_SUITE_P(
    Locate, ExitStatus,
    ::testing::Values(
        StatusCase{
            "FoundInOneAccount", kWorkFound, {kFoundTag}, 1, {Ann("located", "42"), Desk("not-found")}},
        StatusCase{"FoundNowhere", kWorkMissing, {kFoundTag}, 0, {Ann("not-found"), Desk("not-found")}},
        StatusCase{"NamedProfile",
                   kWorkFound,
                   {"-p", "Work", kFoundTag},
                   1,
                   {Ann("located", "42"), Desk("not-found")}},
        StatusCase{
            "FoundAndAnAccountWithoutSection",
            Store({Profile("Work", {Exchange("A", kUid1), Exchange("Broken", nullptr)}, {{kUid1, Found()}})}),
            {"-p", "Work", kFoundTag},
            2,
            {"Work,A,0x66000003,located,42,,", "Work,Broken,0x66000003,not-exchange,,,"}},
        StatusCase{"FoundAndAReadFailing",
                   OneFault({Work(Found(), Found())}, "IProfSect::GetProps",
                            {{"occurrence", 2}, {"result", "0x80040115"}}),
                   {kFoundTag},
                   2,
                   {Ann("located", "42"), Desk("unreadable", "", "0x80040115")}},
        StatusCase{
            "AnotherErrorValue",
            OneFault({Work(Missing(), Missing())}, "IProfSect::GetProps", {{"errorValue", "0x8007000E"}}),
            {kFoundTag},
            2,
            {Ann("unreadable", "", "0x8007000E"), Desk("unreadable", "", "0x8007000E")}},
        StatusCase{
            "UnderAnotherTag",
            OneFault({Work(Missing(), Missing())}, "IProfSect::GetProps", {{"otherTag", "0x66000002"}}),
            {kFoundTag},
            2,
            {Ann("unreadable", "", "0x00000000"), Desk("unreadable", "", "0x00000000")}},
        StatusCase{"SectionCannotBeOpened",
                   Store({Work(Found(), Missing())},
                         {Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 1}}),
                          Fault("ISectionOpener::OpenSection", {{"occurrence", 1}})}),
                   {kFoundTag},
                   2,
                   {Ann("unopened", "", "0x80004005"), Desk("not-found")}},
        StatusCase{"UnknownProfile",
                   kWorkFound,
                   {"-p", "Nowhere", kFoundTag},
                   2,
                   {"Nowhere,,,profile-unread,,0x8004010F,"}},
        StatusCase{
            "ServicesCannotBeRead",
            OneFault({Work(Found(), Found())}, "IMsgServiceAdmin::GetMsgServiceTable", {{"noObject", true}}),
            {kFoundTag},
            2,
            {WorkRow("profile-unread", "0x00000000")}},
        StatusCase{"ServiceQueryFails",
                   OneFault({Work(Found(), Found())}, "HrQueryAllRows", {{"occurrence", 2}}),
                   {kFoundTag},
                   2,
                   {WorkRow("profile-unread", "0x80004005")}},
        StatusCase{"MAPIInitializeFails",
                   OneFault({Work(Found(), Found())}, "MAPIInitialize", json::object()),
                   {kFoundTag},
                   2,
                   {",,,mapi-failed,,0x80004005,"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NoProfile, ExitStatus,
    ::testing::Values(
        // Profiles, none of them the default: the state is unknown.
        StatusCase{"NoDefaultProfile",
                   Store({Work(Found(), Found(), false)}),
                   {kFoundTag},
                   2,
                   {",,,no-default-profile,,,"}},
        StatusCase{"TwoDefaultProfiles",
                   Store({Work(Found(), Found()),
                          [] {
                            json home = Home(Found());
                            home["default"] = true;
                            return home;
                          }()}),
                   {kFoundTag},
                   3,
                   {kNoProfileRow}},
        StatusCase{"NoProfiles", Store({}), {kFoundTag}, 3, {kNoProfileRow}},
        StatusCase{
            "ProfileTableCannotBeOpened",
            OneFault({Work(Found(), Found())}, "IProfAdmin::GetProfileTable", {{"result", "0x8007000E"}}),
            {kFoundTag},
            2,
            {",,,no-profile,,0x8007000E,"}},
        StatusCase{"ProfileTableQueryGivesNoRows",
                   OneFault({Work(Found(), Found())}, "HrQueryAllRows", {{"noObject", true}}),
                   {kFoundTag},
                   2,
                   {",,,no-profile,,0x00000000,"}},
        StatusCase{"AdministrationGivesNoObject",
                   OneFault({Work(Found(), Found())}, "MAPIAdminProfiles", {{"noObject", true}}),
                   {kFoundTag},
                   2,
                   {",,,no-profile,,0x00000000,"}},
        StatusCase{"EveryProfileOfAnEmptyTable", Store({}), {"-a", kFoundTag}, 3, {kNoProfileRow}},
        StatusCase{"EveryProfileOnlyBackups",
                   Store({Backup(kBackupName, Found())}),
                   {"-a", kFoundTag},
                   3,
                   {kNoProfileRow}},
        StatusCase{"EveryProfileTableFails",
                   OneFault({Work(Found(), Found())}, "HrQueryAllRows", json::object()),
                   {"-a", kFoundTag},
                   2,
                   {",,,no-profile,,0x80004005,"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EveryProfile, ExitStatus,
    ::testing::Values(StatusCase{"FoundInOneProfile",
                                 Store({Work(Missing(), Missing()), Home(Found())}),
                                 {"-a", kFoundTag},
                                 1,
                                 {Ann("not-found"), Desk("not-found"), HomeRow("located", "42")}},
                      StatusCase{"FoundOnlyInABackup",
                                 Store({Work(Missing(), Missing()), Backup(kBackupName, Found())}),
                                 {"-a", kFoundTag},
                                 0,
                                 {Ann("not-found"), Desk("not-found")}},
                      StatusCase{"FoundAndAProfileFailing",
                                 OneFault({Work(Found(), Found()), Home(Found())},
                                          "IProfAdmin::AdminServices", {{"occurrence", 2}}),
                                 {"-a", kFoundTag},
                                 2,
                                 {Ann("located", "42"), Desk("located", "42"),
                                  "Home,,,profile-unread,,0x80004005,"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Delete, ExitStatus,
    ::testing::Values(
        StatusCase{"Deleted",
                   kWorkFound,
                   {"-d", kFoundTag},
                   0,
                   {kBackedUpRow, Ann("deleted", "42"), Desk("not-found")}},
        StatusCase{
            "NothingToDelete", kWorkMissing, {"-d", kFoundTag}, 0, {Ann("not-found"), Desk("not-found")}},
        // Nothing is deleted without the backup; with -b the delete goes ahead: a failure either way.
        StatusCase{"BackupFails",
                   OneFault({Work(Found(), Missing())}, "IProfAdmin::CopyProfile", json::object()),
                   {"-d", kFoundTag},
                   2,
                   {WorkRow("backup-failed", "0x80004005"), Ann("located", "42"), Desk("not-found")}},
        StatusCase{"BackupFailsForced",
                   OneFault({Work(Found(), Missing())}, "IProfAdmin::CopyProfile", json::object()),
                   {"-d", "-b", kFoundTag},
                   2,
                   {WorkRow("backup-failed", "0x80004005"), Ann("deleted", "42"), Desk("not-found")}},
        // Occurrence 1 is the default lookup's, 2 the look's.
        StatusCase{"BackupWithoutAdministration",
                   OneFault({Work(Found(), Missing())}, "MAPIAdminProfiles", {{"occurrence", 3}}),
                   {"-d", kFoundTag},
                   2,
                   {WorkRow("backup-failed", "0x80004005"), Ann("located", "42"), Desk("not-found")}},
        StatusCase{"BackupWithoutAdministrationForced",
                   OneFault({Work(Found(), Missing())}, "MAPIAdminProfiles", {{"occurrence", 3}}),
                   {"-d", "-b", kFoundTag},
                   2,
                   {WorkRow("backup-failed", "0x80004005"), Ann("deleted", "42"), Desk("not-found")}},
        StatusCase{"DeleteFails",
                   OneFault({Work(Found(), Missing())}, "IProfSect::DeleteProps", json::object()),
                   {"-d", kFoundTag},
                   2,
                   {kBackedUpRow, Ann("delete-failed", "42", "0x80004005"), Desk("not-found")}},
        StatusCase{"EveryProfileDeleted",
                   Store({Work(Found(), Found()), Home(Found())}),
                   {"-a", "-d", kFoundTag},
                   0,
                   {kBackedUpRow, Ann("deleted", "42"), Desk("deleted", "42"),
                    "Home,,,backed-up,,,Home-KorvaneBackup-<stamp>", HomeRow("deleted", "42")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Restore, ExitStatus,
    ::testing::Values(
        StatusCase{"Restored",
                   kWorkAndBackup,
                   {"-r", kFoundTag},
                   0,
                   {Ann("restored", "42", "", kBackupName), Desk("present")}},
        StatusCase{"PresentAndInNoBackup",
                   Store({Work(Found(), Missing()), Backup(kBackupName, Missing())}),
                   {"-r", kFoundTag},
                   0,
                   {Ann("present"), Desk("in-no-backup")}},
        // Desk lacks the property and the profile has no backup to put it back from.
        StatusCase{"NoBackup",
                   kWorkFound,
                   {"-r", kFoundTag},
                   2,
                   {WorkRow("no-backup", ""), Ann("present"), Desk("in-no-backup")}},
        StatusCase{
            "BackupCannotBeOpened",
            OneFault({Work(Missing(), Found()), Backup(kBackupName, Found())}, "IProfAdmin::AdminServices",
                     {{"occurrence", 1}}),
            {"-r", kFoundTag},
            2,
            {WorkRow("backup-unopened", "0x80004005", kBackupName), Ann("in-no-backup"), Desk("present")}},
        StatusCase{
            "BackupCannotBeRead",
            OneFault({Work(Missing(), Found()), Backup(kBackupName, Found())}, "IProfSect::GetProps",
                     {{"occurrence", 2}, {"result", "0x80040115"}}),
            {"-r", kFoundTag},
            2,
            {Ann("backup-unread", "", "0x80040115", kBackupName), Ann("in-no-backup"), Desk("present")}},
        StatusCase{"BackupSectionCannotBeOpened",
                   Store({Work(Missing(), Found()), Backup(kBackupName, Found())},
                         {Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 2}}),
                          Fault("ISectionOpener::OpenSection", {{"occurrence", 1}})}),
                   {"-r", kFoundTag},
                   0,
                   {Ann("in-no-backup"), Desk("present")}},
        StatusCase{"RestoreFails",
                   OneFault({Work(Missing(), Found()), Backup(kBackupName, Found())}, "IProfSect::SetProps",
                            json::object()),
                   {"-r", kFoundTag},
                   2,
                   {Ann("restore-failed", "", "0x80004005"), Desk("present")}},
        // Home lacks the property and has no backup to put it back from.
        StatusCase{"EveryProfileOneWithABackup",
                   Store({Work(Missing(), Found()), Home(Missing()), Backup(kBackupName, Found())}),
                   {"-a", "-r", kFoundTag},
                   2,
                   {Ann("restored", "42", "", kBackupName), Desk("present"), "Home,,,no-backup,,,",
                    HomeRow("in-no-backup", "")}},
        StatusCase{"EveryProfileOneWithABackupTheOtherComplete",
                   Store({Work(Missing(), Found()), Home(Found()), Backup(kBackupName, Found())}),
                   {"-a", "-r", kFoundTag},
                   0,
                   {Ann("restored", "42", "", kBackupName), Desk("present"), "Home,,,no-backup,,,",
                    HomeRow("present", "")}},
        // Where the property was never deleted there is nothing to restore.
        StatusCase{"NoBackupNothingMissing",
                   Store({Work(Found(), Found())}),
                   {"-r", kFoundTag},
                   0,
                   {WorkRow("no-backup", ""), Ann("present"), Desk("present")}},
        StatusCase{"EveryProfileNoneWithABackup",
                   Store({Work(Missing(), Found()), Home(Missing())}),
                   {"-a", "-r", kFoundTag},
                   2,
                   {WorkRow("no-backup", ""), Ann("in-no-backup"), Desk("present"), "Home,,,no-backup,,,",
                    HomeRow("in-no-backup", "")}},
        StatusCase{"EveryProfileOfAnEmptyTable", Store({}), {"-a", "-r", kFoundTag}, 3, {kNoProfileRow}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Housekeeping, ExitStatus,
    ::testing::Values(StatusCase{"Deleted",
                                 Store({Work(Found(), Found()), Backup(kBackupName, Found()),
                                        Backup(kOlderBackupName, Found())}),
                                 {"-k", "1"},
                                 0,
                                 {WorkRow("backup-deleted", "", kOlderBackupName)}},
                      StatusCase{"NothingToGo", kWorkAndBackup, {"-k", "1"}, 0, {}},
                      StatusCase{"NoBackup", kWorkFound, {"-k", "1"}, 0, {WorkRow("no-backup", "")}},
                      StatusCase{"DeleteOfABackupFails",
                                 OneFault({Work(Found(), Found()), Backup(kBackupName, Found())},
                                          "IProfAdmin::DeleteProfile", {{"result", "0x80040111"}}),
                                 {"-k", "0"},
                                 2,
                                 {WorkRow("backup-delete-failed", "0x80040111", kBackupName)}},
                      StatusCase{"TableUnreadable",
                                 OneFault({Work(Found(), Found()), Backup(kBackupName, Found())},
                                          "HrQueryAllRows", {{"occurrence", 2}}),
                                 {"-k", "0"},
                                 2,
                                 {WorkRow("no-backup", "0x80004005")}},
                      // Profiles, none of them the default: the state is unknown.
                      StatusCase{"NoDefaultProfile",
                                 Store({Work(Found(), Found(), false), Backup(kBackupName, Found())}),
                                 {"-k", "0"},
                                 2,
                                 {",,,no-default-profile,,,"}},
                      StatusCase{"EveryProfileOfOnlyBackups",
                                 Store({Backup(kBackupName, Found())}),
                                 {"-a", "-k", "0"},
                                 3,
                                 {kNoProfileRow}},
                      // The older backup is the only one that holds the property for Ann: kept.
                      StatusCase{"AfterADelete",
                                 kWorkAndBackup,
                                 {"-d", "-k", "1", kFoundTag},
                                 0,
                                 {kBackedUpRow, Ann("not-found"), Desk("deleted", "42"),
                                  WorkRow("backup-kept-restorable", "", kBackupName)}},
                      StatusCase{"AfterADeleteWithoutBackup",
                                 OneFault({Work(Found(), Found()), Backup(kBackupName, Found())},
                                          "IProfAdmin::CopyProfile", {{"result", "0x80040111"}}),
                                 {"-d", "-k", "1", kFoundTag},
                                 2,
                                 {WorkRow("backup-failed", "0x80040111"), Ann("located", "42"),
                                  Desk("located", "42"), WorkRow("backups-untouched", "")}},
                      StatusCase{"AfterADeleteWithoutBackupForced",
                                 OneFault({Work(Found(), Found()), Backup(kBackupName, Found())},
                                          "IProfAdmin::CopyProfile", {{"result", "0x80040111"}}),
                                 {"-d", "-b", "-k", "1", kFoundTag},
                                 2,
                                 {WorkRow("backup-failed", "0x80040111"), Ann("deleted", "42"),
                                  Desk("deleted", "42"), WorkRow("backups-untouched", "")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(List, ExitStatus,
                         ::testing::Values(StatusCase{"Listed",
                                                      kWorkFound,
                                                      {"-l"},
                                                      0,
                                                      {"Work,Mailbox - Ann,0x66000003,listed,42,,",
                                                       "Work,Mailbox - Desk,0x66010003,listed,1,,"}},
                                           StatusCase{"EveryProfileListed",
                                                      Store({Work(Found(), Found()), Home(Found())}),
                                                      {"-a", "-l"},
                                                      0,
                                                      {"Work,Mailbox - Ann,0x66000003,listed,42,,",
                                                       "Work,Mailbox - Desk,0x66000003,listed,42,,",
                                                       "Home,Mailbox - Home,0x66000003,listed,42,,"}},
                                           StatusCase{"ListingFails",
                                                      OneFault({Work(Found(), Found())},
                                                               "IProfSect::GetProps", {{"occurrence", 1}}),
                                                      {"-l"},
                                                      2,
                                                      {"Work,Mailbox - Ann,,list-failed,,0x80004005,",
                                                       "Work,Mailbox - Desk,0x66000003,listed,42,,"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 64-bit build has no internal opener: a live section refusing forced access is not
// opened, a failure; the 32-bit build opens it and finds the property.
TEST_F(StatusRunFixture, ALiveSectionRefusingForcedAccess) {
  json section = Found();
  section["refuseForceAccess"] = true;
  WriteStore(Store({Work(section, Missing())}));
#if defined(_WIN64)
  const std::vector<std::string> rows = {Ann("unopened", "", "0x80070005"), Desk("not-found")};
#else
  const std::vector<std::string> rows = {Ann("located", "42"), Desk("not-found")};
#endif
  const StatusRun run = RunWithStatus({"-e", kFoundTag}, rows, true);
#if defined(_WIN64)
  EXPECT_EQ(run.status, 2u);
  EXPECT_EQ(run.errors,
            TextModeBytes("korvane: the Exchange Global Profile section of account \"Mailbox - Ann\" in "
                          "profile \"Work\" could not be opened (MAPI_E_NO_ACCESS 0x80070005)\n"));
#else
  EXPECT_EQ(run.status, 1u);
  EXPECT_EQ(run.errors, "");
#endif
}

TEST_F(StatusRunFixture, TheSwitchAfterAProfileSwitchIsTheProfilesName) {
  // "-e" after -p is the profile's name and no switch.
  WriteStore(Store({Work(Found(), Found())}));
  const StatusRun run = RunWithStatus({"-p", "-e", kFoundTag}, {"-e,,,profile-unread,,0x8004010F,"}, true);
  EXPECT_EQ(run.status, 0u);
  EXPECT_NE(run.output.find("Profile: -e\r\n"), std::string::npos);
  EXPECT_EQ(run.errors, "korvane: the profile \"-e\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\r\n");
}

}  // namespace
