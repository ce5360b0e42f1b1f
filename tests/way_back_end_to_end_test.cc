// korvane.exe under Wine against the simulated provider, on the paths that keep the way back to a
// deleted property: the housekeeping keeps the backups a restore of the property needs; a delete
// run makes no backup where no section it can open holds the property; a backup name taken in
// the same second waits for the next one; a profile named in any case is the table's profile,
// and one the table does not hold is said so; -f only lets a run go ahead beside the mail client
// and -b deletes without a backup. Each run as text, checked by the fixture against the same run
// with -c: the bytes, the table, standard error, the exit status, the provider's journal and the
// store it leaves.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/csv_rows.h"
#include "tests/support/expected_text.h"
#include "tests/support/journal_text.h"
#include "tests/support/stand_in_process.h"
#include "tests/support/status_run.h"
#include "tests/support/store_json.h"

namespace {

using nlohmann::json;

const std::string kTag = "0x66000003";

// The code of an account whose section opens in neither build: its forced open refused, and no
// internal opener to try.
const std::string kUnopenedCode = "0x80070005";

// Backups of Work, oldest to newest; the stamps of the year 2000 are the tests' own, every other
// one a run's.
const std::string kB1 = "Work-KorvaneBackup-2000-03-05-09:07:02";
const std::string kB2 = "Work-KorvaneBackup-2000-04-05-09:07:02";
const std::string kB3 = "Work-KorvaneBackup-2000-05-05-09:07:02";

// Every stamp of a run's own backup replaced by "<stamp>".
std::string WithoutRunStamp(const std::string& text) {
  static const std::regex stamp(R"(\d{4}-\d\d-\d\d-\d\d:\d\d:\d\d)");
  std::string result;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), stamp), end; it != end; ++it) {
    result.append(last, (*it)[0].first);
    result += it->str().rfind("2000-", 0) == 0 ? it->str() : "<stamp>";
    last = (*it)[0].second;
  }
  result.append(last, text.cend());
  return result;
}

// One run as text; the fixture has checked the same run with -c.
struct Observed {
  DWORD status = 0;
  std::string text;  // "\n" line ends, backup stamps replaced
  std::string errors;
  Lines journal;  // the text run's; object numbers and stamps replaced
  json store;     // as the text run left it
};

// The accounts' sections: holding the property, or not.
json Holds(bool holds) { return holds ? Found() : SectionWith({}); }

// "Work" with accounts A and B (sections kUid1 and kUid2) and, with c, an account C whose section
// refuses forced access in a profile without the internal opener: it opens in neither build.
json Work(bool a, bool b, bool c = false, const char* name = "Work") {
  std::vector<json> services = {Exchange("A", kUid1), Exchange("B", kUid2)};
  json sections = {{kUid1, Holds(a)}, {kUid2, Holds(b)}};
  if (c) {
    services.push_back(Exchange("C", kUid3));
    json section = Found();
    section["refuseForceAccess"] = true;
    sections[kUid3] = section;
  }
  json work = DefaultProfile(name, services, sections);
  if (c) work["sectionOpener"] = false;
  return work;
}

json BackupOf(const json& profile, const std::string& name) { return BackupCopy(profile, name); }

std::string Located(const char* account) {
  return std::string("Examining account ") + account +
         "\n\tLocated property\n\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n";
}
std::string Deleted(const char* account) {
  return Located(account) + "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n";
}
std::string WouldDelete(const char* account) {
  return Located(account) + "\n\tDeleting Property\n\t\tWould delete property.\n";
}
std::string NotFound(const char* account) {
  return std::string("Examining account ") + account + "\n\tThis property was not found in this account.\n";
}
std::string Unopened(const char* account) { return std::string("Examining account ") + account + "\n"; }

// The table's rows: Profile, Account, Tag, Outcome, Value, Code, Backup.
std::string ProfileRow(const std::string& outcome, const std::string& backup = "",
                       const std::string& code = "", const std::string& profile = "Work") {
  return profile + ",,," + outcome + ",," + code + "," + backup;
}
std::string AccountRow(const std::string& account, const std::string& outcome, const std::string& value = "",
                       const std::string& code = "", const std::string& backup = "") {
  return "Work," + account + "," + kTag + "," + outcome + "," + value + "," + code + "," + backup;
}
using Rows = std::vector<std::string>;

const std::string kWhatIf = "What if: nothing is changed.\n";
const std::string kHeaderLines = "Profile: Work\nProperty: 0x66000003\n";
const std::string kBackedUp = "Backing up profile Work\nProfile backed up to Work-KorvaneBackup-<stamp>\n";
const std::string kOwnBackup = "Work-KorvaneBackup-<stamp>";

std::string Unix(std::string text) {
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

// The local time's backup stamp of a calendar time, as the tool writes it.
std::string StampAt(__time64_t when) {
  const tm* local = _localtime64(&when);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d-%02d:%02d:%02d", local->tm_year + 1900, local->tm_mon + 1,
                local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
  return stamp;
}

class WayBack : public StatusRunFixture {
 protected:
  // The run from the store, its table with -c as rows.
  Observed Run(const json& store, const std::vector<std::string>& arguments,
               const ExpectedTable& rows) const {
    Observed observed;
    WriteStore(store);
    const StatusRun text = RunWithStatus(arguments, rows, true);
    observed.status = text.status;
    observed.text = WithoutRunStamp(Unix(text.output));
    observed.errors = Unix(text.errors);
    for (const std::string& line : text.journal) observed.journal.push_back(WithoutRunStamp(line));
    observed.store = ReadStore();
    return observed;
  }

  // The names of the store's profiles, in its order.
  static std::vector<std::string> Names(const json& store) {
    std::vector<std::string> names;
    for (const json& profile : store["profiles"]) names.push_back(profile["name"]);
    return names;
  }

  // The properties of a profile's section in the store.
  static json Properties(const json& store, const std::string& profileName, const char* uid) {
    for (const json& profile : store["profiles"]) {
      if (profile["name"] == profileName) return profile["sections"][uid]["properties"];
    }
    return nullptr;
  }
};

// --- The remediation cycle ----------------------------------------------------------------------

// The fleet recipe, run four times on a profile with an account whose section cannot be opened,
// then a restore: only the first run backs up and deletes; the later ones find nothing to delete
// in the accounts they can open, make no backup, and keep the one backup, which restores.
TEST_F(WayBack, TheRemediationCycleKeepsTheBackupThatRestores) {
  const std::vector<std::string> recipe = {"-e", "-p", "Work", "-d", "-k", "3", "66000003"};
  json store = Store({Work(true, true, true)});

  const Observed first =
      Run(store, recipe,
          {ProfileRow("backed-up", kOwnBackup), AccountRow("A", "deleted", "42"),
           AccountRow("B", "deleted", "42"), AccountRow("C", "unopened", "", kUnopenedCode)});
  EXPECT_EQ(first.status, 2u);  // the unopened account
  EXPECT_EQ(first.text, kBanner + kHeaderLines + kBackedUp + "\tDeleting Property\n\n" + Deleted("A") +
                            Deleted("B") + Unopened("C") + "\nBackups of this profile: 1\nBackups kept: 1\n");
  EXPECT_EQ(first.errors,
            "korvane: the Exchange Global Profile section of account \"C\" in profile \"Work\" could not be "
            "opened (MAPI_E_NO_ACCESS 0x80070005)\n");
  ASSERT_EQ(Names(first.store).size(), 2u);
  const std::string backup = Names(first.store)[1];
  EXPECT_EQ(WithoutRunStamp(backup), kOwnBackup);
  store = first.store;

  // Runs 2 to 4: a locate run's lines and rows, then the housekeeping of the one backup.
  const std::string again = kBanner + kHeaderLines + "\n" + NotFound("A") + NotFound("B") + Unopened("C") +
                            "\nBackups of this profile: 1\nBackups kept: 1\n";
  const Rows againRows = {AccountRow("A", "not-found"), AccountRow("B", "not-found"),
                          AccountRow("C", "unopened", "", kUnopenedCode)};
  for (int run = 2; run <= 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const Observed later = Run(store, recipe, againRows);
    EXPECT_EQ(later.status, 2u);
    EXPECT_EQ(later.text, again);
    EXPECT_EQ(Only(later.journal,
                   {"IProfAdmin::CopyProfile", "IProfAdmin::DeleteProfile", "IProfSect::DeleteProps"}),
              Lines{});
    EXPECT_EQ(later.store, store);
    store = later.store;
  }

  // The what-if of the same run: the same lines after its own, nothing changed.
  std::vector<std::string> whatIf = recipe;
  whatIf.push_back("-n");
  const Observed preview = Run(store, whatIf, againRows);
  EXPECT_EQ(preview.status, 2u);
  EXPECT_EQ(preview.text, kBanner + kWhatIf + again.substr(kBanner.size()));
  EXPECT_EQ(preview.store, store);

  const Observed restored = Run(
      store, {"-p", "Work", "-r", "66000003"},
      {AccountRow("A", "restored", "42", "", kOwnBackup), AccountRow("B", "restored", "42", "", kOwnBackup),
       AccountRow("C", "unopened", "", kUnopenedCode)});
  EXPECT_EQ(restored.status, 0u);
  const std::string from = "\tFound in backup " + kOwnBackup +
                           "\n\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n\n"
                           "\tRestoring Property\n\t\tSucceeded in restoring property.\n";
  EXPECT_EQ(restored.text, kBanner + kHeaderLines + "Backups of this profile: 1\n\nExamining account A\n" +
                               from + "Examining account B\n" + from + Unopened("C"));
  EXPECT_EQ(Names(restored.store), (std::vector<std::string>{"Work", backup}));
  EXPECT_EQ(Properties(restored.store, "Work", kUid1), Found()["properties"]);
  EXPECT_EQ(Properties(restored.store, "Work", kUid2), Found()["properties"]);
  EXPECT_EQ(Properties(restored.store, "Work", kUid3), Found()["properties"]);
}

// A section that opens and cannot be read leaves the state unknown: the profile is backed up as
// before, and the delete goes ahead where it can.
TEST_F(WayBack, ASectionThatOpensButCannotBeReadStillBacksUp) {
  const json store = Store({Work(false, true)},
                           {Fault("IProfSect::GetProps", {{"occurrence", 1}, {"result", "0x80040115"}})});
  const Observed run = Run(
      store, {"-p", "Work", "-d", "66000003"},
      {ProfileRow("backed-up", kOwnBackup), AccountRow("A", "not-found"), AccountRow("B", "deleted", "42")});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.text,
            kBanner + kHeaderLines + kBackedUp + "\tDeleting Property\n\n" + NotFound("A") + Deleted("B"));
  EXPECT_EQ(Names(run.store).size(), 2u);
}

// --- Backups a restore needs ----------------------------------------------------------------------

// Live: A lacks the property, B holds it. B1 holds it for both, B2 for B only, B3 for neither.
// The restore of A needs B1, the newest that holds it for A; B needs none.
json NeededStore(const std::vector<json>& faults = {}) {
  return Store({Work(false, true), BackupOf(Work(true, true), kB1), BackupOf(Work(false, true), kB2),
                BackupOf(Work(false, false), kB3)},
               faults);
}

struct NeededCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string text;  // after the banner
  Rows rows;
  std::vector<std::string> left;  // the store's profiles after the run
};

void PrintTo(const NeededCase& c, std::ostream* os) { *os << c.name; }

class BackupsARestoreNeeds : public WayBack, public ::testing::WithParamInterface<NeededCase> {};

TEST_P(BackupsARestoreNeeds, AreKeptPastTheCount) {
  const NeededCase& c = GetParam();
  const Observed run = Run(NeededStore(), c.arguments, c.rows);
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.text, kBanner + c.text);
  EXPECT_EQ(run.errors, "");
  std::vector<std::string> left = Names(run.store);
  for (std::string& name : left) name = WithoutRunStamp(name);
  EXPECT_EQ(left, c.left);
  // The live sections and the backups are read, nothing is written.
  EXPECT_EQ(Only(run.journal, {"IProfSect::SetProps"}), Lines{});
}

const std::string kKeepB1 = "Keeping backup " + kB1 + ": a restore of the property needs it.\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, BackupsARestoreNeeds,
    ::testing::Values(
        NeededCase{"KeepOneOfTheTag",
                   {"-p", "Work", "-k", "1", "66000003"},
                   "Profile: Work\nBackups of this profile: 3\n" + kKeepB1 + "Deleting backup " + kB2 +
                       "\n\tSucceeded in deleting backup.\nBackups kept: 2\n",
                   {ProfileRow("backup-kept-restorable", kB1), ProfileRow("backup-deleted", kB2)},
                   {"Work", kB1, kB3}},
        NeededCase{"WhatIfOfKeepOneOfTheTag",
                   {"-n", "-p", "Work", "-k", "1", "66000003"},
                   kWhatIf + "Profile: Work\nBackups of this profile: 3\n" + kKeepB1 + "Deleting backup " +
                       kB2 + "\n\tWould delete backup.\nBackups kept: 2\n",
                   {ProfileRow("backup-kept-restorable", kB1), ProfileRow("would-delete-backup", kB2)},
                   {"Work", kB1, kB2, kB3}},
        NeededCase{"KeepNoneOfTheTag",
                   {"-p", "Work", "-k", "0", "66000003"},
                   "Profile: Work\nBackups of this profile: 3\n" + kKeepB1 + "Deleting backup " + kB2 +
                       "\n\tSucceeded in deleting backup.\nDeleting backup " + kB3 +
                       "\n\tSucceeded in deleting backup.\nBackups kept: 1\n",
                   {ProfileRow("backup-kept-restorable", kB1), ProfileRow("backup-deleted", kB2),
                    ProfileRow("backup-deleted", kB3)},
                   {"Work", kB1}},
        // Without the tag the housekeeping only counts, as it always did.
        NeededCase{"KeepOneWithoutTheTag",
                   {"-p", "Work", "-k", "1"},
                   "Profile: Work\nBackups of this profile: 3\nDeleting backup " + kB1 +
                       "\n\tSucceeded in deleting backup.\nDeleting backup " + kB2 +
                       "\n\tSucceeded in deleting backup.\nBackups kept: 1\n",
                   {ProfileRow("backup-deleted", kB1), ProfileRow("backup-deleted", kB2)},
                   {"Work", kB3}},
        // After the delete of B's property, this run's backup holds it for B; A still needs B1.
        NeededCase{"AfterADelete",
                   {"-p", "Work", "-d", "-k", "1", "66000003"},
                   kHeaderLines + kBackedUp + "\tDeleting Property\n\n" + NotFound("A") + Deleted("B") +
                       "\nBackups of this profile: 4\n" + kKeepB1 + "Deleting backup " + kB2 +
                       "\n\tSucceeded in deleting backup.\nDeleting backup " + kB3 +
                       "\n\tSucceeded in deleting backup.\nBackups kept: 2\n",
                   {ProfileRow("backed-up", kOwnBackup), AccountRow("A", "not-found"),
                    AccountRow("B", "deleted", "42"), ProfileRow("backup-kept-restorable", kB1),
                    ProfileRow("backup-deleted", kB2), ProfileRow("backup-deleted", kB3)},
                   {"Work", kB1, kOwnBackup}},
        // The same as a what-if: B counts as lacking, and the backup it would make holds it.
        NeededCase{"WhatIfAfterADelete",
                   {"-n", "-p", "Work", "-d", "-k", "1", "66000003"},
                   kWhatIf + kHeaderLines + "Would back up profile Work\n\tDeleting Property\n\n" +
                       NotFound("A") + WouldDelete("B") + "\nBackups of this profile: 4\n" + kKeepB1 +
                       "Deleting backup " + kB2 + "\n\tWould delete backup.\nDeleting backup " + kB3 +
                       "\n\tWould delete backup.\nBackups kept: 2\n",
                   {ProfileRow("would-back-up", kOwnBackup), AccountRow("A", "not-found"),
                    AccountRow("B", "would-delete", "42"), ProfileRow("backup-kept-restorable", kB1),
                    ProfileRow("would-delete-backup", kB2), ProfileRow("would-delete-backup", kB3)},
                   {"Work", kB1, kB2, kB3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A live section that cannot be read protects nothing: A's read fails, and B1 goes with B2.
TEST_F(WayBack, ALiveSectionThatCannotBeReadProtectsNothing) {
  const Observed run =
      Run(NeededStore({Fault("IProfSect::GetProps", {{"occurrence", 1}, {"result", "0x80040115"}})}),
          {"-p", "Work", "-k", "1", "66000003"},
          {ProfileRow("backup-deleted", kB1), ProfileRow("backup-deleted", kB2)});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.text, kBanner + "Profile: Work\nBackups of this profile: 3\nDeleting backup " + kB1 +
                          "\n\tSucceeded in deleting backup.\nDeleting backup " + kB2 +
                          "\n\tSucceeded in deleting backup.\nBackups kept: 1\n");
  EXPECT_EQ(Names(run.store), (std::vector<std::string>{"Work", kB3}));
}

// --- A backup name taken in the same second --------------------------------------------------------

// Backups of Work named for every second of the window from now, or for every other one (those
// of the parity given): a delete run's first try meets a taken name in either, its second try
// only in the first.
json TakenSeconds(bool everyOther, int parity = 0) {
  std::vector<json> profiles = {Work(true, false)};
  const __time64_t now = _time64(nullptr);
  for (__time64_t second = now - 2; second < now + 120; ++second) {
    if (everyOther && second % 2 != parity) continue;
    profiles.push_back(BackupOf(Work(true, false), "Work-KorvaneBackup-" + StampAt(second)));
  }
  return Store(profiles);
}

// With -c, so that the run is made once: its first try meets a taken name only in a second of the
// parity taken, so that it is tried, at shifting moments, until it does.
TEST_F(WayBack, ANameTakenThisSecondWaitsForTheNext) {
  bool collided = false;
  for (int attempt = 0; attempt < 16 && !collided; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    Sleep(static_cast<DWORD>(attempt * 370 % 1000));
    const json store = TakenSeconds(true, attempt % 2);
    WriteStore(store);
    RunWindow window;
    window.started = UtcNow();
    const StatusRun run =
        RunWithStatus({"-e", "-c", "-p", "Work", "-d", "66000003"}, ExpectedTable::OfATableRun());
    window.ended = UtcNow();
    EXPECT_EQ(run.status, 0u);
    std::vector<CsvRow> rows;
    EXPECT_TRUE(TableWithoutIdentity(run.output, ExpectedIdentity(ToolPath()), window, &rows));
    const json left = ReadStore();
    ASSERT_EQ(Names(left).size(), Names(store).size() + 1);
    const std::string made = Names(left).back();
    EXPECT_EQ(rows, (std::vector<CsvRow>{{"Profile", "Account", "Tag", "Outcome", "Value", "Code", "Backup"},
                                         {"Work", "", "", "backed-up", "", "", made},
                                         {"Work", "A", kTag, "deleted", "42", "", ""},
                                         {"Work", "B", kTag, "not-found", "", "", ""}}));
    const Lines copies = Only(run.journal, {"IProfAdmin::CopyProfile"});
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.back(), "IProfAdmin::CopyProfile # old=\"Work\" password=null new=\"" + made +
                                 "\" ui=0x00000000 flags=0x00000000 -> 0x00000000");
    if (copies.size() == 1) continue;
    collided = true;
    ASSERT_EQ(copies.size(), 2u);
    // The first try's name was taken: the look in the table found it, and the second try's stamp
    // is a later second's.
    const std::string tried = copies[0].substr(copies[0].find("new=\"") + 5, made.size());
    EXPECT_EQ(copies[0], "IProfAdmin::CopyProfile # old=\"Work\" password=null new=\"" + tried +
                             "\" ui=0x00000000 flags=0x00000000 -> 0x80070005");
    EXPECT_LT(tried, made);
    const std::vector<std::string> before = Names(store);
    EXPECT_EQ(std::count(before.begin(), before.end(), tried), 1);
    const auto first = std::find(run.journal.begin(), run.journal.end(), copies[0]);
    EXPECT_NE(std::find_if(
                  first, run.journal.end(),
                  [](const std::string& line) { return line.rfind("IProfAdmin::GetProfileTable", 0) == 0; }),
              run.journal.end());
  }
  EXPECT_TRUE(collided) << "no run met a taken name";
}

TEST_F(WayBack, ASecondTakenNameIsReportedAsToday) {
  const json store = TakenSeconds(false);
  const Observed run = Run(store, {"-e", "-p", "Work", "-d", "66000003"},
                           {ProfileRow("backup-failed", "", "0x80070005"), AccountRow("A", "located", "42"),
                            AccountRow("B", "not-found")});
  EXPECT_EQ(run.status, 2u);
  EXPECT_EQ(run.text, kBanner + kHeaderLines + "Backing up profile Work\nProfile backup failed 0x80070005\n" +
                          "\tNothing is deleted without a backup (-b deletes all the same).\n\n" +
                          Located("A") + NotFound("B"));
  EXPECT_EQ(run.errors,
            "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (MAPI_E_NO_ACCESS "
            "0x80070005)\n");
  EXPECT_EQ(Only(run.journal, {"IProfAdmin::CopyProfile"}).size(), 2u);
  EXPECT_EQ(run.store, store);
}

// --- One spelling of a profile ----------------------------------------------------------------

const std::string kEarlier = "work-KorvaneBackup-2000-01-01-00:00:00";  // an earlier version's

TEST_F(WayBack, ANameInAnotherCaseIsTheTablesProfile) {
  json store = Store({Work(true, false), BackupOf(Work(true, false, false, "work"), kEarlier)});

  const Observed preview = Run(store, {"-n", "-p", "work", "-d", "66000003"},
                               {ProfileRow("would-back-up", kOwnBackup),
                                AccountRow("A", "would-delete", "42"), AccountRow("B", "not-found")});
  EXPECT_EQ(preview.text, kBanner + kWhatIf + kHeaderLines +
                              "Would back up profile Work\n\tDeleting Property\n\n" + WouldDelete("A") +
                              NotFound("B"));
  EXPECT_EQ(preview.store, store);

  const Observed deleted = Run(
      store, {"-p", "work", "-d", "66000003"},
      {ProfileRow("backed-up", kOwnBackup), AccountRow("A", "deleted", "42"), AccountRow("B", "not-found")});
  EXPECT_EQ(deleted.status, 0u);
  EXPECT_EQ(deleted.text,
            kBanner + kHeaderLines + kBackedUp + "\tDeleting Property\n\n" + Deleted("A") + NotFound("B"));
  EXPECT_EQ(Only(deleted.journal, {"IProfAdmin::CopyProfile"}),
            (Lines{"IProfAdmin::CopyProfile # old=\"Work\" password=null new=\"" + kOwnBackup +
                   "\" ui=0x00000000 flags=0x00000000 -> 0x00000000"}));
  ASSERT_EQ(Names(deleted.store).size(), 3u);
  const std::string own = Names(deleted.store)[2];
  store = deleted.store;

  // The restore in a third spelling finds both backups, the earlier version's among them.
  // The table's Profile column spells the profile as the table does.
  const Observed restored =
      Run(store, {"-p", "WORK", "-r", "66000003"},
          {AccountRow("A", "restored", "42", "", kOwnBackup), AccountRow("B", "in-no-backup")});
  EXPECT_EQ(restored.status, 0u);
  EXPECT_EQ(restored.text, kBanner + kHeaderLines +
                               "Backups of this profile: 2\n\nExamining account A\n\tFound in backup " +
                               kOwnBackup +
                               "\n\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n\n"
                               "\tRestoring Property\n\t\tSucceeded in restoring property.\n" +
                               "Examining account B\n\tThis property is in no backup of this account.\n");
  EXPECT_EQ(Properties(restored.store, "Work", kUid1), Found()["properties"]);

  // Every profile: the earlier version's backup is skipped as a backup and counted as Work's.
  const Observed housekept =
      Run(store, {"-a", "-k", "0"},
          {ProfileRow("backup-deleted", kEarlier), ProfileRow("backup-deleted", kOwnBackup)});
  EXPECT_EQ(housekept.text, kBanner + "Profile: Work\nBackups of this profile: 2\nDeleting backup " +
                                kEarlier + "\n\tSucceeded in deleting backup.\nDeleting backup " +
                                kOwnBackup + "\n\tSucceeded in deleting backup.\nBackups kept: 0\n");
  EXPECT_EQ(Names(housekept.store), (std::vector<std::string>{"Work"}));
  EXPECT_EQ(WithoutRunStamp(own), kOwnBackup);
}

// --- A profile the table does not hold ------------------------------------------------------------

struct MissingCase {
  std::vector<std::string> arguments;
  bool whatIf = false;
};

TEST_F(WayBack, AProfileNotInTheTableIsSaidSoAndNothingIsExamined) {
  const json store = Store({Work(true, false), BackupOf(Work(true, false), kB1)});
  const std::vector<MissingCase> cases = {
      {{"-p", "Wrok", "-d", "66000003"}},
      {{"-p", "Wrok", "-d", "-b", "66000003"}},
      {{"-p", "Wrok", "-d", "-k", "1", "66000003"}},
      {{"-p", "Wrok", "-n", "-d", "66000003"}, true},
      {{"-p", "Wrok", "-r", "66000003"}},
      {{"-p", "Wrok", "-n", "-r", "66000003"}, true},
      {{"-p", "Wrok", "-k", "0"}},
      {{"-p", "Wrok", "-k", "0", "66000003"}},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("-e");
    const Observed run = Run(store, arguments, {ProfileRow("no-profile", "", "", "Wrok")});
    EXPECT_EQ(run.status, 3u);
    EXPECT_EQ(run.text, kBanner + (c.whatIf ? kWhatIf : "") + "No profile named Wrok found\n");
    EXPECT_EQ(run.errors, "korvane: no profile is named \"Wrok\"\n");
    EXPECT_EQ(Only(run.journal, {"IProfAdmin::GetProfileTable", "IProfAdmin::AdminServices",
                                 "IProfAdmin::CopyProfile", "IProfAdmin::DeleteProfile"}),
              (Lines{"IProfAdmin::GetProfileTable # flags=0x00000000 -> 0x00000000 out=IMAPITable#"}));
    EXPECT_EQ(run.store, store);
  }

  // A locate run reads the profile as it always did.
  const Observed located =
      Run(store, {"-p", "Wrok", "66000003"}, {ProfileRow("profile-unread", "", "0x8004010F", "Wrok")});
  EXPECT_EQ(located.text, kBanner + "Profile: Wrok\nProperty: 0x66000003\n\n");
}

// --- -f beside the mail client, -b without a backup -------------------------------------------------

struct ForceCase {
  std::vector<std::string> switches;
  bool clientRunning;
  std::string text;    // after the banner
  std::string errors;  // with "<pid>"
  bool deletes;
  Rows rows;
};

TEST_F(WayBack, MinusFIsForTheMailClientAndMinusBForTheBackup) {
  const json store =
      Store({Work(true, false)}, {Fault("IProfAdmin::CopyProfile", {{"result", "0x80040111"}})});
  const std::string failed = kHeaderLines + "Backing up profile Work\nProfile backup failed 0x80040111\n";
  const std::string withheld = failed +
                               "\tNothing is deleted without a backup (-b deletes all the same).\n\n" +
                               Located("A") + NotFound("B");
  const std::string without = failed + "\tDeleting Property\n\n" + Deleted("A") + NotFound("B");
  const std::string refused = "The mail client is running: nothing is changed. Close it, or add -f.\n";
  const std::string sayWithheld =
      "korvane: the profile \"Work\" could not be backed up, so nothing is deleted (MAPI_E_LOGON_FAILED "
      "0x80040111)\n";
  const std::string sayWithout =
      "korvane: the property is deleted without a backup of the profile (MAPI_E_LOGON_FAILED 0x80040111)\n";
  const std::string sayRefused =
      "korvane: the mail client is running (OUTLOOK.EXE, process <pid>): nothing is changed\n";
  const std::string sayForced =
      "korvane: the mail client is running (OUTLOOK.EXE, process <pid>): changing the profile all the same "
      "(-f)\n";
  const Rows withheldRows = {ProfileRow("backup-failed", "", "0x80040111"), AccountRow("A", "located", "42"),
                             AccountRow("B", "not-found")};
  const Rows withoutRows = {ProfileRow("backup-failed", "", "0x80040111"), AccountRow("A", "deleted", "42"),
                            AccountRow("B", "not-found")};
  const Rows refusedRows = {",,,client-running,,,"};
  const std::vector<ForceCase> cases = {
      {{}, false, withheld, sayWithheld, false, withheldRows},
      {{"-f"}, false, withheld, sayWithheld, false, withheldRows},
      {{"-b"}, false, without, sayWithout, true, withoutRows},
      {{"-f", "-b"}, false, without, sayWithout, true, withoutRows},
      {{}, true, refused, sayRefused, false, refusedRows},
      {{"-f"}, true, withheld, sayForced + sayWithheld, false, withheldRows},
      {{"-b"}, true, refused, sayRefused, false, refusedRows},
      {{"-b", "-f"}, true, without, sayForced + sayWithout, true, withoutRows},
  };
  for (const bool clientRunning : {false, true}) {
    std::optional<StandInProcess> client;
    std::string pid;
    if (clientRunning) {
      client.emplace("OUTLOOK.EXE");
      ASSERT_TRUE(client->Running());
      pid = std::to_string(client->Id());
    }
    for (const ForceCase& c : cases) {
      if (c.clientRunning != clientRunning) continue;
      SCOPED_TRACE(::testing::PrintToString(c.switches) + (clientRunning ? " beside the client" : ""));
      std::vector<std::string> arguments = {"-e", "-p", "Work", "-d"};
      arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
      arguments.push_back("66000003");
      const Observed run = Run(store, arguments, c.rows);
      EXPECT_EQ(run.status, 2u);
      EXPECT_EQ(run.text, kBanner + c.text);
      std::string errors = c.errors;
      for (size_t at = errors.find("<pid>"); at != std::string::npos; at = errors.find("<pid>")) {
        errors.replace(at, 5, pid);
      }
      EXPECT_EQ(run.errors, errors);
      EXPECT_EQ(Only(run.journal, {"IProfSect::DeleteProps"}).size(), c.deletes ? 1u : 0u);
      EXPECT_EQ(Properties(run.store, "Work", kUid1), c.deletes ? json::array() : Found()["properties"]);
    }
  }
}

}  // namespace
