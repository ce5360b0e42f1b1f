// korvane.exe -l under Wine against the simulated provider: every property of each Exchange
// account's section, read-only, in the order the section holds them and rendered as a located
// property is; alone, with -p and with -a.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

// Properties of several types, in an order that is not the order of their tags.
json SeveralTypes() {
  return SectionWith({Property("0x6620001E", "mail.example.com"), Property("0x66000003", 42),
                      Property("0x6601000B", true), Property("0x66020102", "00112233"),
                      Property("0x66030006", "-1"), Property("0x6604101E", json::array({"a", "b"})),
                      Property("0x6605000A", "0x8004010F"), Property("0x66060040", 0)});
}
const std::string kSeveralTypesLines =
    "\tProperties: 8\n"
    "\t\tProperty tag: 0x6620001E\n\t\tValue: mail.example.com\n"
    "\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n"
    "\t\tProperty tag: 0x6601000B\n\t\tValue: true\n"
    "\t\tProperty tag: 0x66020102\n\t\tValue: Size: 4 bytes\n"
    "\t\tProperty tag: 0x66030006\n\t\tValue: -.0001\n\t\tAlternate value: 0xFFFFFFFF:0xFFFFFFFF\n"
    "\t\tProperty tag: 0x6604101E\n"
    "\t\tProperty tag: 0x6605000A\n\t\tValue: 0x8004010F\n"
    "\t\tProperty tag: 0x66060040\n";

// "Work" (the default): one account with properties of several types, one whose section holds
// none, a service that is no Exchange account, and an "MSEMS" one without a section UID.
json WorkProfile(const json& firstSection = SeveralTypes()) {
  return DefaultProfile("Work",
                        {Exchange("Mailbox - Ann", kUid1), Service("MSPST MS", "Folders", kUid1),
                         Exchange("Mailbox - Empty", kUid2), Exchange("Broken", nullptr)},
                        {{kUid1, firstSection}, {kUid2, SectionWith({})}});
}

std::string WorkLines(const std::string& firstAccount) {
  return "Profile: Work\n\nExamining account Mailbox - Ann\n" + firstAccount +
         "Examining account Mailbox - Empty\n\tProperties: 0\nExamining account Broken\n"
         "\tDoes not appear to be an Exchange account.\n";
}

// The table's rows of the same: a row per listed property, each with its own tag.
const std::vector<std::string> kSeveralTypesRows = {"Work,Mailbox - Ann,0x6620001E,listed,mail.example.com,,",
                                                    "Work,Mailbox - Ann,0x66000003,listed,42,,",
                                                    "Work,Mailbox - Ann,0x6601000B,listed,true,,",
                                                    "Work,Mailbox - Ann,0x66020102,listed,Size: 4 bytes,,",
                                                    "Work,Mailbox - Ann,0x66030006,listed,-.0001,,",
                                                    "Work,Mailbox - Ann,0x6604101E,listed,,,",
                                                    "Work,Mailbox - Ann,0x6605000A,listed,0x8004010F,,",
                                                    "Work,Mailbox - Ann,0x66060040,listed,,,"};

std::vector<std::string> WorkRows(std::vector<std::string> firstAccount) {
  firstAccount.push_back("Work,Mailbox - Empty,,no-properties,,,");
  firstAccount.push_back("Work,Broken,,not-exchange,,,");
  return firstAccount;
}

class PropertyListing : public ProviderFixture {
 protected:
  // Every list run writes nothing: no backup, no delete, no section opened for writing, and
  // the store as it was.
  // errors: what standard error says, before text mode.
  ToolRun ListRun(const std::vector<std::string>& arguments, const ExpectedTable& table,
                  const std::string& errors = "") {
    const json before = ReadStore();
    ToolRun run = RunToolChecked(arguments, table, errors);
    EXPECT_EQ(Only(run.journal, {"IProfAdmin::CopyProfile", "IProfSect::DeleteProps", "IProfSect::SetProps",
                                 "IProfSect::SaveChanges"}),
              Lines{});
    for (const std::string& line :
         Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection", "ISectionOpener::"})) {
      EXPECT_NE(line.find(" flags=0x000"), std::string::npos) << line;
      EXPECT_EQ(line.find(" flags=0x00080001"), std::string::npos) << line;
      EXPECT_EQ(line.find(" flags=0x00000001"), std::string::npos) << line;
    }
    EXPECT_EQ(ReadStore(), before);
    return run;
  }
};

TEST_F(PropertyListing, EveryPropertyOfEachAccountInStoredOrderReadOnly) {
  WriteStore(Store({WorkProfile()}));
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-l"}, {"-p", "Work", "/L"}}) {
    SCOPED_TRACE(arguments.size());
    const ToolRun run = ListRun(arguments, WorkRows(kSeveralTypesRows));
    EXPECT_EQ(run.output, TextModeBytes(kBanner + WorkLines(kSeveralTypesLines)));
    EXPECT_EQ(
        Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection", "IProfSect::", "MAPIFreeBuffer"}),
        (Lines{
            "IMsgServiceAdmin::OpenProfileSection # uid=0102030405060708090A0B0C0D0E0F10 interface=null "
            "flags=0x00080000 -> 0x00000000 out=IProfSect#",
            "IProfSect::GetProps # tags=null flags=0x00000000 -> 0x00000000 count=8 values=0x6620001E,"
            "0x66000003,0x6601000B,0x66020102,0x66030006,0x6604101E,0x6605000A,0x66060040 out=buffer#",
            "MAPIFreeBuffer buffer#", "IProfSect::Release # refs=0",
            "IMsgServiceAdmin::OpenProfileSection # uid=2122232425262728292A2B2C2D2E2F30 interface=null "
            "flags=0x00080000 -> 0x00000000 out=IProfSect#",
            "IProfSect::GetProps # tags=null flags=0x00000000 -> 0x00000000 count=0 values=none out=buffer#",
            "MAPIFreeBuffer buffer#", "IProfSect::Release # refs=0"}));
  }
}

TEST_F(PropertyListing, EveryProfileWithAnEmptyLineBetween) {
  json home = Profile("Home", {Exchange("Mailbox - Home", kUid1)},
                      {{kUid1, SectionWith({Property("0x66000003", 7)})}});
  json backup = home;
  backup["name"] = "Home-KorvaneBackup-2026-01-02-03:04:05";
  WriteStore({{"profiles", {WorkProfile(), home, backup}}});
  std::vector<std::string> rows = WorkRows(kSeveralTypesRows);
  rows.push_back("Home,Mailbox - Home,0x66000003,listed,7,,");
  const ToolRun run = ListRun({"-a", "-l"}, rows);
  EXPECT_EQ(run.output,
            TextModeBytes(kBanner + WorkLines(kSeveralTypesLines) +
                          "\nProfile: Home\n\nExamining account Mailbox - Home\n\tProperties: 1\n"
                          "\t\tProperty tag: 0x66000003\n\t\tValue: 7\n\t\tAlternate value: 0x7\n"));
}

TEST_F(PropertyListing, WhatGetPropsAnswers) {
  struct Answer {
    json fault;
    std::string lines;              // the first account's lines
    std::vector<std::string> rows;  // and its rows
    size_t arraysFreed;             // of both accounts
  };
  const std::vector<Answer> answers = {
      {Fault("IProfSect::GetProps", {{"occurrence", 1}, {"result", "0x80004005"}}),
       "Error (0x80004005): Could not list properties.\n",
       {"Work,Mailbox - Ann,,list-failed,,0x80004005,"},
       1},
      {Fault("IProfSect::GetProps", {{"occurrence", 1}, {"result", "0x8007000E"}, {"withObject", true}}),
       "Error (0x8007000e): Could not list properties.\n",
       {"Work,Mailbox - Ann,,list-failed,,0x8007000E,"},
       2},
      // Values that come back as errors are listed as their type renders them.
      {Fault("IProfSect::GetProps", {{"occurrence", 1}, {"errorValue", "0x80070005"}}),
       "\tProperties: 2\n\t\tProperty tag: 0x6620000A\n\t\tValue: 0x80070005\n"
       "\t\tProperty tag: 0x6600000A\n\t\tValue: 0x80070005\n",
       {"Work,Mailbox - Ann,0x6620000A,listed,0x80070005,,",
        "Work,Mailbox - Ann,0x6600000A,listed,0x80070005,,"},
       2},
      {Fault("IProfSect::GetProps", {{"occurrence", 1}, {"noArray", true}}),
       "\tProperties: 0\n",
       {"Work,Mailbox - Ann,,no-properties,,,"},
       1},
      {Fault("IProfSect::GetProps", {{"occurrence", 1}, {"noArray", true}, {"result", "0x0"}}),
       "\tProperties: 0\n",
       {"Work,Mailbox - Ann,,no-properties,,,"},
       1},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.fault.dump());
    WriteStore(Store({WorkProfile(SectionWith({Property("0x6620001E", "a"), Property("0x66000003", 1)}))},
                     {a.fault}));
    const ToolRun run = ListRun({"-l"}, WorkRows(a.rows));
    EXPECT_EQ(run.output, TextModeBytes(kBanner + WorkLines(a.lines)));
    EXPECT_EQ(Only(run.journal, {"MAPIFreeBuffer"}).size(), a.arraysFreed);
  }
}

#if !defined(_WIN64)
TEST_F(PropertyListing, RefusedForcedAccessOpensThroughTheInternalOpenerWithoutModify) {
  json section = SeveralTypes();
  section["refuseForceAccess"] = true;
  WriteStore(Store({WorkProfile(section)}));
  const ToolRun run = ListRun({"-l"}, WorkRows(kSeveralTypesRows));
  EXPECT_EQ(run.output, TextModeBytes(kBanner + WorkLines(kSeveralTypesLines)));
  const Lines opens = Only(run.journal, {"IMsgServiceAdmin::OpenProfileSection", "ISectionOpener::"});
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_NE(opens[0].find("flags=0x00080000 -> 0x80070005"), std::string::npos) << opens[0];
  EXPECT_EQ(opens[1],
            "ISectionOpener::OpenSection # uid=0102030405060708090A0B0C0D0E0F10 flags=0x00000000 "
            "-> 0x00000000 out=IProfSect#");
}
#else
// The internal opener's place is not known in a 64-bit build: the account is skipped without a
// message on standard output after its "Examining account" line; standard error says it.
TEST_F(PropertyListing, RefusedForcedAccessSkipsTheAccountInA64BitBuild) {
  json section = SeveralTypes();
  section["refuseForceAccess"] = true;
  WriteStore(Store({WorkProfile(section)}));
  const ToolRun run = ListRun({"-l"}, WorkRows({"Work,Mailbox - Ann,,unopened,,0x80070005,"}),
                              "korvane: the Exchange Global Profile section of account \"Mailbox - Ann\" in "
                              "profile \"Work\" could not be opened (MAPI_E_NO_ACCESS 0x80070005)\n");
  EXPECT_EQ(run.output, TextModeBytes(kBanner + WorkLines("")));
  EXPECT_EQ(Only(run.journal, {"ISectionOpener::"}), Lines{});
}
#endif

TEST_F(PropertyListing, NoProfileFound) {
  WriteStore({{"profiles", json::array()}});
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-l"}, {"-a", "-l"}}) {
    EXPECT_EQ(ListRun(arguments, {",,,no-profile,,,"}).output, TextModeBytes(kBanner + "No profile found\n"))
        << arguments.size();
  }
}

}  // namespace
