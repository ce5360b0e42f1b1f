// korvane.exe's exit status under Wine: 0 on every path without -e (2 for an argument list that
// describes no run); with -e, 0 when nothing failed (and a locate run found nothing), 1 when a
// locate run found the property, 2 when anything failed or the state is unknown, 3 when there was
// nothing to examine. The output is the same either way.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/status_run.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

constexpr char kBackupName[] = "Work-KorvaneBackup-2026-03-05-09:07:02";
constexpr char kOlderBackupName[] = "Work-KorvaneBackup-2026-03-01-09:07:02";

json Missing() { return SectionWith({Property("0x66010003", 1)}); }

json Work(const json& sectionA, const json& sectionB, bool isDefault = true) {
  json work = Profile("Work", {Exchange("Mailbox - Ann", kUid1), Exchange("Mailbox - Desk", kUid2)},
                      {{kUid1, sectionA}, {kUid2, sectionB}});
  work["default"] = isDefault;
  return work;
}
json Home(const json& section) {
  return Profile("Home", {Exchange("Mailbox - Home", kUid1)}, {{kUid1, section}});
}
json Backup(const char* name, const json& section) { return BackupCopy(Work(section, section), name); }

json OneFault(const std::vector<json>& profiles, const char* call, const json& answer) {
  return Store(profiles, {Fault(call, answer)});
}

struct StatusCase {
  const char* name;
  json store;
  std::vector<std::string> arguments;  // without -e
  DWORD status;                        // with -e
};

class ExitStatus : public StatusRunFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExitStatus, WithAndWithoutTheSwitch) {
  const StatusCase& c = GetParam();
  WriteStore(c.store);
  // The failures' lines on standard error are checked elsewhere; here only that a clean run has none.
  const StatusRun without = RunWithStatus(c.arguments, true);
  // A refused argument list fails with or without the switch.
  const bool refused = without.output.rfind("Usage:", 0) == 0;
  EXPECT_EQ(without.status, refused ? 2u : 0u) << "without -e";

  // The same store again: a delete run changed it.
  WriteStore(c.store);
  std::vector<std::string> arguments = c.arguments;
  arguments.push_back("-e");
  const StatusRun with = RunWithStatus(arguments, true);
  EXPECT_EQ(with.status, c.status) << "with -e";
  // Backups made in the two runs carry their own stamps.
  EXPECT_EQ(WithoutStamp(with.output), WithoutStamp(without.output)) << "-e changed the output";
  // Standard error says nothing where nothing failed.
  if (with.status == 0 || with.status == 1) {
    EXPECT_EQ(with.errors, "");
  }
}

const json kWorkFound = Store({Work(Found(), Missing())});
const json kWorkMissing = Store({Work(Missing(), Missing())});
const json kWorkAndBackup = Store({Work(Missing(), Found()), Backup(kBackupName, Found())});

INSTANTIATE_TEST_SUITE_P(
    Locate, ExitStatus,
    ::testing::Values(StatusCase{"FoundInOneAccount", kWorkFound, {kFoundTag}, 1},
                      StatusCase{"FoundNowhere", kWorkMissing, {kFoundTag}, 0},
                      StatusCase{"NamedProfile", kWorkFound, {"-p", "Work", kFoundTag}, 1},
                      StatusCase{"FoundAndAnAccountWithoutSection",
                                 Store({Profile("Work", {Exchange("A", kUid1), Exchange("Broken", nullptr)},
                                                {{kUid1, Found()}})}),
                                 {"-p", "Work", kFoundTag},
                                 2},
                      StatusCase{"FoundAndAReadFailing",
                                 OneFault({Work(Found(), Found())}, "IProfSect::GetProps",
                                          {{"occurrence", 2}, {"result", "0x80040115"}}),
                                 {kFoundTag},
                                 2},
                      StatusCase{"AnotherErrorValue",
                                 OneFault({Work(Missing(), Missing())}, "IProfSect::GetProps",
                                          {{"errorValue", "0x8007000E"}}),
                                 {kFoundTag},
                                 2},
                      StatusCase{"UnderAnotherTag",
                                 OneFault({Work(Missing(), Missing())}, "IProfSect::GetProps",
                                          {{"otherTag", "0x66000002"}}),
                                 {kFoundTag},
                                 2},
                      StatusCase{"SectionCannotBeOpened",
                                 Store({Work(Found(), Missing())},
                                       {Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 1}}),
                                        Fault("ISectionOpener::OpenSection", {{"occurrence", 1}})}),
                                 {kFoundTag},
                                 2},
                      StatusCase{"UnknownProfile", kWorkFound, {"-p", "Nowhere", kFoundTag}, 2},
                      StatusCase{"ServicesCannotBeRead",
                                 OneFault({Work(Found(), Found())}, "IMsgServiceAdmin::GetMsgServiceTable",
                                          {{"noObject", true}}),
                                 {kFoundTag},
                                 2},
                      StatusCase{"ServiceQueryFails",
                                 OneFault({Work(Found(), Found())}, "HrQueryAllRows", {{"occurrence", 2}}),
                                 {kFoundTag},
                                 2},
                      StatusCase{"MAPIInitializeFails",
                                 OneFault({Work(Found(), Found())}, "MAPIInitialize", json::object()),
                                 {kFoundTag},
                                 2}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NoProfile, ExitStatus,
    ::testing::Values(
        // Profiles, none of them the default: the state is unknown.
        StatusCase{"NoDefaultProfile", Store({Work(Found(), Found(), false)}), {kFoundTag}, 2},
        StatusCase{"TwoDefaultProfiles",
                   Store({Work(Found(), Found()),
                          [] {
                            json home = Home(Found());
                            home["default"] = true;
                            return home;
                          }()}),
                   {kFoundTag},
                   3},
        StatusCase{"NoProfiles", Store({}), {kFoundTag}, 3},
        StatusCase{
            "ProfileTableCannotBeOpened",
            OneFault({Work(Found(), Found())}, "IProfAdmin::GetProfileTable", {{"result", "0x8007000E"}}),
            {kFoundTag},
            2},
        StatusCase{"ProfileTableQueryGivesNoRows",
                   OneFault({Work(Found(), Found())}, "HrQueryAllRows", {{"noObject", true}}),
                   {kFoundTag},
                   2},
        StatusCase{"AdministrationGivesNoObject",
                   OneFault({Work(Found(), Found())}, "MAPIAdminProfiles", {{"noObject", true}}),
                   {kFoundTag},
                   2},
        StatusCase{"EveryProfileOfAnEmptyTable", Store({}), {"-a", kFoundTag}, 3},
        StatusCase{"EveryProfileOnlyBackups", Store({Backup(kBackupName, Found())}), {"-a", kFoundTag}, 3},
        StatusCase{"EveryProfileTableFails",
                   OneFault({Work(Found(), Found())}, "HrQueryAllRows", json::object()),
                   {"-a", kFoundTag},
                   2}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EveryProfile, ExitStatus,
    ::testing::Values(StatusCase{"FoundInOneProfile",
                                 Store({Work(Missing(), Missing()), Home(Found())}),
                                 {"-a", kFoundTag},
                                 1},
                      StatusCase{"FoundOnlyInABackup",
                                 Store({Work(Missing(), Missing()), Backup(kBackupName, Found())}),
                                 {"-a", kFoundTag},
                                 0},
                      StatusCase{"FoundAndAProfileFailing",
                                 OneFault({Work(Found(), Found()), Home(Found())},
                                          "IProfAdmin::AdminServices", {{"occurrence", 2}}),
                                 {"-a", kFoundTag},
                                 2}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Delete, ExitStatus,
    ::testing::Values(
        StatusCase{"Deleted", kWorkFound, {"-d", kFoundTag}, 0},
        StatusCase{"NothingToDelete", kWorkMissing, {"-d", kFoundTag}, 0},
        // Nothing is deleted without the backup; forced, the delete goes ahead: a failure either way.
        StatusCase{"BackupFails",
                   OneFault({Work(Found(), Missing())}, "IProfAdmin::CopyProfile", json::object()),
                   {"-d", kFoundTag},
                   2},
        StatusCase{"BackupFailsForced",
                   OneFault({Work(Found(), Missing())}, "IProfAdmin::CopyProfile", json::object()),
                   {"-d", "-f", kFoundTag},
                   2},
        // Occurrence 1 is the default lookup's, 2 the look's.
        StatusCase{"BackupWithoutAdministration",
                   OneFault({Work(Found(), Missing())}, "MAPIAdminProfiles", {{"occurrence", 3}}),
                   {"-d", kFoundTag},
                   2},
        StatusCase{"BackupWithoutAdministrationForced",
                   OneFault({Work(Found(), Missing())}, "MAPIAdminProfiles", {{"occurrence", 3}}),
                   {"-d", "-f", kFoundTag},
                   2},
        StatusCase{"DeleteFails",
                   OneFault({Work(Found(), Missing())}, "IProfSect::DeleteProps", json::object()),
                   {"-d", kFoundTag},
                   2},
        StatusCase{"EveryProfileDeleted",
                   Store({Work(Found(), Found()), Home(Found())}),
                   {"-a", "-d", kFoundTag},
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Restore, ExitStatus,
    ::testing::Values(
        StatusCase{"Restored", kWorkAndBackup, {"-r", kFoundTag}, 0},
        StatusCase{"PresentAndInNoBackup",
                   Store({Work(Found(), Missing()), Backup(kBackupName, Missing())}),
                   {"-r", kFoundTag},
                   0},
        StatusCase{"NoBackup", kWorkFound, {"-r", kFoundTag}, 2},
        StatusCase{"BackupCannotBeOpened",
                   OneFault({Work(Missing(), Found()), Backup(kBackupName, Found())},
                            "IProfAdmin::AdminServices", {{"occurrence", 1}}),
                   {"-r", kFoundTag},
                   2},
        StatusCase{"BackupCannotBeRead",
                   OneFault({Work(Missing(), Found()), Backup(kBackupName, Found())}, "IProfSect::GetProps",
                            {{"occurrence", 2}, {"result", "0x80040115"}}),
                   {"-r", kFoundTag},
                   2},
        StatusCase{"BackupSectionCannotBeOpened",
                   Store({Work(Missing(), Found()), Backup(kBackupName, Found())},
                         {Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 2}}),
                          Fault("ISectionOpener::OpenSection", {{"occurrence", 1}})}),
                   {"-r", kFoundTag},
                   0},
        StatusCase{"RestoreFails",
                   OneFault({Work(Missing(), Found()), Backup(kBackupName, Found())}, "IProfSect::SetProps",
                            json::object()),
                   {"-r", kFoundTag},
                   2},
        // Home lacks the property and has no backup to put it back from.
        StatusCase{"EveryProfileOneWithABackup",
                   Store({Work(Missing(), Found()), Home(Missing()), Backup(kBackupName, Found())}),
                   {"-a", "-r", kFoundTag},
                   2},
        StatusCase{"EveryProfileOneWithABackupTheOtherComplete",
                   Store({Work(Missing(), Found()), Home(Found()), Backup(kBackupName, Found())}),
                   {"-a", "-r", kFoundTag},
                   0},
        // Where the property was never deleted there is nothing to restore.
        StatusCase{"NoBackupNothingMissing", Store({Work(Found(), Found())}), {"-r", kFoundTag}, 0},
        StatusCase{"EveryProfileNoneWithABackup",
                   Store({Work(Missing(), Found()), Home(Missing())}),
                   {"-a", "-r", kFoundTag},
                   2},
        StatusCase{"EveryProfileOfAnEmptyTable", Store({}), {"-a", "-r", kFoundTag}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Housekeeping, ExitStatus,
    ::testing::Values(
        StatusCase{
            "Deleted",
            Store({Work(Found(), Found()), Backup(kBackupName, Found()), Backup(kOlderBackupName, Found())}),
            {"-k", "1"},
            0},
        StatusCase{"NothingToGo", kWorkAndBackup, {"-k", "1"}, 0},
        StatusCase{"NoBackup", kWorkFound, {"-k", "1"}, 0},
        StatusCase{"DeleteOfABackupFails",
                   OneFault({Work(Found(), Found()), Backup(kBackupName, Found())},
                            "IProfAdmin::DeleteProfile", {{"result", "0x80040111"}}),
                   {"-k", "0"},
                   2},
        StatusCase{"TableUnreadable",
                   OneFault({Work(Found(), Found()), Backup(kBackupName, Found())}, "HrQueryAllRows",
                            {{"occurrence", 2}}),
                   {"-k", "0"},
                   2},
        // Profiles, none of them the default: the state is unknown.
        StatusCase{"NoDefaultProfile",
                   Store({Work(Found(), Found(), false), Backup(kBackupName, Found())}),
                   {"-k", "0"},
                   2},
        StatusCase{"EveryProfileOfOnlyBackups", Store({Backup(kBackupName, Found())}), {"-a", "-k", "0"}, 3},
        StatusCase{"AfterADelete", kWorkAndBackup, {"-d", "-k", "1", kFoundTag}, 0},
        StatusCase{"AfterADeleteWithoutBackup",
                   OneFault({Work(Found(), Found()), Backup(kBackupName, Found())}, "IProfAdmin::CopyProfile",
                            {{"result", "0x80040111"}}),
                   {"-d", "-k", "1", kFoundTag},
                   2},
        StatusCase{"AfterADeleteWithoutBackupForced",
                   OneFault({Work(Found(), Found()), Backup(kBackupName, Found())}, "IProfAdmin::CopyProfile",
                            {{"result", "0x80040111"}}),
                   {"-d", "-f", "-k", "1", kFoundTag},
                   2}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    List, ExitStatus,
    ::testing::Values(
        StatusCase{"Listed", kWorkFound, {"-l"}, 0},
        StatusCase{"EveryProfileListed", Store({Work(Found(), Found()), Home(Found())}), {"-a", "-l"}, 0},
        StatusCase{"ListingFails",
                   OneFault({Work(Found(), Found())}, "IProfSect::GetProps", {{"occurrence", 1}}),
                   {"-l"},
                   2}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Usage, ExitStatus,
    ::testing::Values(StatusCase{"NoArguments", kWorkFound, {}, 2},
                      // Asked for, the usage text is no mistake.
                      StatusCase{"Question", kWorkFound, {"-?"}, 0},
                      StatusCase{"RestoreWithDelete", kWorkFound, {"-r", "-d", kFoundTag}, 2},
                      StatusCase{"OutcomeAfterAProfileSwitchWithoutTag", kWorkFound, {"-p"}, 2},
                      StatusCase{"KeepWithoutCount", kWorkFound, {"-k"}, 2},
                      StatusCase{"DeleteKeepingNone", kWorkFound, {"-d", "-k", "0", kFoundTag}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The 64-bit build has no internal opener: a live section refusing forced access is not
// opened, a failure; the 32-bit build opens it and finds the property.
TEST_F(StatusRunFixture, ALiveSectionRefusingForcedAccess) {
  json section = Found();
  section["refuseForceAccess"] = true;
  WriteStore(Store({Work(section, Missing())}));
  const StatusRun run = RunWithStatus({"-e", kFoundTag}, true);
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

TEST_F(StatusRunFixture, TheUsageTextWhereTheSwitchIsTakenAsAProfileName) {
  // -p takes "-e" as the name; the usage text comes for the missing tag, and -e still counts.
  const StatusRun usage = RunWithStatus({"-p", "-e"}, true);
  EXPECT_EQ(usage.status, 2u);
  EXPECT_EQ(usage.errors, "korvane: no property tag was given\r\n");
  // In a run, "-e" after -p is the profile's name and no switch.
  WriteStore(Store({Work(Found(), Found())}));
  const StatusRun run = RunWithStatus({"-p", "-e", kFoundTag}, true);
  EXPECT_EQ(run.status, 0u);
  EXPECT_NE(run.output.find("Profile: -e\r\n"), std::string::npos);
  EXPECT_EQ(run.errors, "korvane: the profile \"-e\" could not be opened (MAPI_E_NOT_FOUND 0x8004010F)\r\n");
}

}  // namespace
