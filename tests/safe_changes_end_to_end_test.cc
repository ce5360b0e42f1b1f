// korvane.exe under Wine against the simulated provider, on the paths that keep an unattended run
// safe: no delete without a backup unless forced (-f); no backup and no delete where no account
// holds the property; no delete or restore while the mail client runs unless forced; and what-if
// runs (-n), which report what the real run would change and change nothing. Each run is made
// twice on the same store, as text and with -c: the bytes of both, standard error, the exit
// status, the provider's journal and the store it leaves.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/expected_text.h"
#include "tests/support/journal_text.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/run_process.h"
#include "tests/support/stand_in_process.h"
#include "tests/support/store_json.h"
#include "tests/support/text_mode_bytes.h"

namespace {

using nlohmann::json;

// Profile, Account, Tag, Outcome, Value, Code, Backup: the columns before the run's identity.
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

Rows operator+(Rows first, const Rows& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// One run as text and the same run with -c, each from the same store.
struct Observed {
  DWORD status = 0;
  std::string text;  // "\n" line ends, backup stamps replaced
  Rows rows;         // the table's rows after its header, stamps replaced
  std::string errors;
  Lines journal;  // object numbers and stamps replaced
  json store;     // as the run left it
};

// The fields of one CSV line (quoted fields unquoted).
Row CsvFields(const std::string& line) {
  Row fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

const Row kHeader = {"Profile", "Account", "Tag", "Outcome", "Value", "Code", "Backup"};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A mark that no output holds.
std::string Mark(size_t i) {
  std::string mark(1, '\x01');
  mark += std::to_string(i);
  mark += '\x01';
  return mark;
}

// The backups that a run makes are named for the time: their stamps are replaced ("<stamp>"),
// those of the backups that the store held before the run are kept.
std::string WithoutNewStamps(std::string text, const json& before) {
  std::vector<std::string> kept;
  for (const json& profile : before["profiles"]) kept.push_back(profile["name"]);
  // The longer first: "Work" is a part of its backups' names.
  std::sort(kept.begin(), kept.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (size_t i = 0; i < kept.size(); ++i) ReplaceAll(text, kept[i], Mark(i));
  text = WithoutStamp(text);
  for (size_t i = 0; i < kept.size(); ++i) ReplaceAll(text, Mark(i), kept[i]);
  return text;
}

// The rows of a table, checked for its byte order mark, CR LF line ends, its header and eleven
// fields a row; the run's identity (the last four) is left out.
Rows TableRows(const std::string& bytes, const json& before) {
  Rows rows;
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(bytes.substr(0, 3), bom) << bytes;
  std::string rest = bytes.substr(bytes.compare(0, 3, bom) == 0 ? 3 : 0);
  EXPECT_TRUE(rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "\r\n") == 0) << bytes;
  bool header = true;
  for (size_t start = 0; start < rest.size();) {
    size_t end = rest.find("\r\n", start);
    if (end == std::string::npos) end = rest.size();
    Row fields = CsvFields(rest.substr(start, end - start));
    start = end + 2;
    EXPECT_EQ(fields.size(), 11u) << ::testing::PrintToString(fields);
    fields.resize(7);
    for (std::string& field : fields) field = WithoutNewStamps(field, before);
    if (header) {
      EXPECT_EQ(fields, kHeader);
      header = false;
      continue;
    }
    rows.push_back(fields);
  }
  return rows;
}

std::string WithoutReturns(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// --- The stores --------------------------------------------------------------------------------

const std::string kB1 = "Work-KorvaneBackup-2026-03-05-09:07:02";
const std::string kB2 = "Work-KorvaneBackup-2026-03-10-08:00:00";
const std::string kB3 = "Work-KorvaneBackup-2026-10-01-00:00:00";
constexpr char kTag[] = "0x66000003";

json Other() { return SectionWith({Property("0x66000004", 1.5)}); }

// "Work", the default: account A, then B, each with the section given.
json Work(const json& a, const json& b) {
  return DefaultProfile("Work", {Exchange("A", kUid1), Exchange("B", kUid2)}, {{kUid1, a}, {kUid2, b}});
}
json WorkBackup(const std::string& name, const json& a, const json& b) {
  return BackupCopy(Work(a, b), name);
}
json Home(const json& c) { return Profile("Home", {Exchange("C", kUid3)}, {{kUid3, c}}); }

// --- The text ------------------------------------------------------------------------------------

const std::string kWhatIf = "What if: nothing is changed.\n";
const std::string kValue = "\t\tProperty tag: 0x66000003\n\t\tValue: 42\n\t\tAlternate value: 0x2A\n";
const std::string kLocated = "\tLocated property\n" + kValue;
const std::string kNotFound = "\tThis property was not found in this account.\n";
const std::string kDeleted = kLocated + "\n\tDeleting Property\n\t\tSucceeded in deleting property.\n";
const std::string kWouldDelete = kLocated + "\n\tDeleting Property\n\t\tWould delete property.\n";
const std::string kWithheld = "\tNothing is deleted without a backup (-b deletes all the same).\n";
const std::string kBackedUp = "Backing up profile Work\nProfile backed up to Work-KorvaneBackup-<stamp>\n";

std::string Header(const std::string& profile = "Work") {
  return "Profile: " + profile + "\nProperty: 0x66000003\n";
}
std::string Account(const std::string& name, const std::string& lines) {
  return "Examining account " + name + "\n" + lines;
}
std::string BackupDeleted(const std::string& backup, const std::string& outcome = "Succeeded in deleting") {
  return "Deleting backup " + backup + "\n\t" + outcome + " backup.\n";
}

// --- The rows ------------------------------------------------------------------------------------

Row AccountRow(const std::string& account, const std::string& outcome, const std::string& value = "",
               const std::string& backup = "", const std::string& profile = "Work") {
  return {profile, account, kTag, outcome, value, "", backup};
}
Row ProfileRow(const std::string& outcome, const std::string& backup = "", const std::string& code = "",
               const std::string& profile = "Work") {
  return {profile, "", "", outcome, "", code, backup};
}
const std::string kNewBackup = "Work-KorvaneBackup-<stamp>";

// --- The journal ---------------------------------------------------------------------------------

// The calls that change the store.
Lines Changes(const Lines& journal) {
  return Only(journal, {"IProfAdmin::CopyProfile", "IProfSect::DeleteProps", "IProfSect::SetProps",
                        "IProfAdmin::DeleteProfile"});
}

// The section opens that ask for MAPI_MODIFY (0x00000001).
Lines OpenedForWriting(const Lines& journal) {
  Lines writing;
  for (const std::string& line :
       Only(journal, {"IMsgServiceAdmin::OpenProfileSection", "ISectionOpener::"})) {
    const size_t at = line.find(" flags=0x");
    EXPECT_NE(at, std::string::npos) << line;
    if (at == std::string::npos) continue;
    const unsigned long flags = std::strtoul(line.c_str() + at + 9, nullptr, 16);
    if (flags & 0x00000001) writing.push_back(line);
  }
  return writing;
}

class SafeChanges : public ProviderFixture {
 protected:
  ProcessResult RunOnce(const json& store, const std::vector<std::string>& arguments, Lines* journal,
                        json* left) const {
    WriteStore(store);
    ClearJournal();
    const ProcessResult result =
        RunProcess(CommandLine(ToolPath(), arguments),
                   {{"SIMPROVIDER_STORE", StorePath()}, {"SIMPROVIDER_JOURNAL", JournalPath()}});
    EXPECT_TRUE(result.started);
    for (const std::string& line : JournalLines()) journal->push_back(WithoutNumbers(line));
    if (!journal->empty()) {
      EXPECT_TRUE(NothingLeftAtUnload()) << ::testing::PrintToString(*journal);
    }
    *left = ReadStore();
    return result;
  }

  // The arguments as given, then with -c in front: the same status, standard error, calls and
  // store; the text and the table are handed back.
  Observed Run(const json& store, const std::vector<std::string>& arguments) const {
    Observed seen;
    const ProcessResult text = RunOnce(store, arguments, &seen.journal, &seen.store);
    seen.status = text.exitCode;
    seen.text = WithoutNewStamps(WithoutReturns(text.output), store);
    EXPECT_EQ(text.output, TextModeBytes(WithoutReturns(text.output))) << "every line ends in CR LF";
    seen.errors = WithoutReturns(text.errors);

    std::vector<std::string> withTable = arguments;
    withTable.insert(withTable.begin(), "-c");
    Lines tableJournal;
    json tableStore;
    const ProcessResult table = RunOnce(store, withTable, &tableJournal, &tableStore);
    const std::string shown = ::testing::PrintToString(withTable);
    EXPECT_EQ(table.exitCode, text.exitCode) << shown;
    EXPECT_EQ(table.errors, text.errors) << shown;
    EXPECT_EQ(tableJournal, seen.journal) << shown;
    EXPECT_EQ(WithoutStamp(tableStore.dump()), WithoutStamp(seen.store.dump())) << shown;
    seen.rows = TableRows(table.output, store);
    return seen;
  }

  // The store's profile names after a run from the store before, in table order.
  static std::vector<std::string> Names(const json& after, const json& before) {
    std::vector<std::string> names;
    for (const json& profile : after["profiles"]) names.push_back(WithoutNewStamps(profile["name"], before));
    return names;
  }
  // The properties of one section of a profile as the run left it.
  static json Section(const json& store, const std::string& profile, const char* uid) {
    for (const json& p : store["profiles"]) {
      if (p["name"] == profile) return p["sections"][uid]["properties"];
    }
    return nullptr;
  }
};

// --- No delete without a backup ------------------------------------------------------------------

struct BackupFailure {
  const char* name;
  json fault;
  std::string failedLine;  // the text's line after "Backing up profile Work", if any
  Row failedRow;
  std::string withheld;  // standard error without -b
  std::string forced;    // and with it
};

TEST_F(SafeChanges, ABackupNotMadeDeletesNothingUnlessForced) {
  const std::string withheld = "korvane: the profile \"Work\" could not be backed up, so nothing is deleted";
  const std::string forced = "korvane: the property is deleted without a backup of the profile";
  // With -p the first administration object is the read of the table that spells the profile, the
  // second the read-only look's, the third the backup's.
  const std::vector<BackupFailure> cases = {
      {"CopyProfile refused", Fault("IProfAdmin::CopyProfile", {{"result", "0x80040111"}}),
       "Profile backup failed 0x80040111\n", ProfileRow("backup-failed", "", "0x80040111"),
       withheld + " (MAPI_E_LOGON_FAILED 0x80040111)\n", forced + " (MAPI_E_LOGON_FAILED 0x80040111)\n"},
      {"no administration object", Fault("MAPIAdminProfiles", {{"occurrence", 3}, {"noObject", true}}), "",
       ProfileRow("backup-failed", "", "0x00000000"), withheld + "\n", forced + "\n"},
  };
  const json store =
      Store({Work(Found(), Other()), WorkBackup(kB1, Found(), Other()), WorkBackup(kB2, Found(), Other())});
  for (const BackupFailure& c : cases) {
    SCOPED_TRACE(c.name);
    json faulty = store;
    faulty["faults"] = json::array({c.fault});
    const std::string start = kBanner + Header() + "Backing up profile Work\n" + c.failedLine;
    const std::string examined = "\n" + Account("A", kLocated) + Account("B", kNotFound);
    const Rows examinedRows = {c.failedRow, AccountRow("A", "located", "42"), AccountRow("B", "not-found")};

    // Without -b the accounts are only examined, as a locate run examines them.
    const Observed kept = Run(faulty, {"-p", "Work", "-d", "66000003", "-e"});
    EXPECT_EQ(kept.status, 2u);
    EXPECT_EQ(kept.text, start + kWithheld + examined);
    EXPECT_EQ(kept.rows, examinedRows);
    EXPECT_EQ(kept.errors, c.withheld);
    EXPECT_EQ(Only(kept.journal, {"IProfSect::DeleteProps", "IProfSect::SetProps"}), Lines{});
    EXPECT_EQ(kept.store, faulty);

    // With the housekeeping: the backups stay as they are.
    const Observed housekept = Run(faulty, {"-p", "Work", "-d", "-k", "1", "66000003", "-e"});
    EXPECT_EQ(housekept.status, 2u);
    EXPECT_EQ(housekept.text,
              start + kWithheld + examined + "\nBackups left as they are: this run made no backup.\n");
    EXPECT_EQ(housekept.rows, examinedRows + Rows{ProfileRow("backups-untouched")});
    EXPECT_EQ(housekept.errors, c.withheld);
    EXPECT_EQ(Only(housekept.journal, {"IProfSect::DeleteProps", "IProfAdmin::DeleteProfile"}), Lines{});
    EXPECT_EQ(housekept.store, faulty);

    // -b deletes all the same.
    const Observed deleted = Run(faulty, {"-b", "-p", "Work", "-d", "66000003", "-e"});
    EXPECT_EQ(deleted.status, 2u);
    EXPECT_EQ(deleted.text,
              start + "\tDeleting Property\n\n" + Account("A", kDeleted) + Account("B", kNotFound));
    EXPECT_EQ(deleted.rows,
              (Rows{c.failedRow, AccountRow("A", "deleted", "42"), AccountRow("B", "not-found")}));
    EXPECT_EQ(deleted.errors, c.forced);
    EXPECT_EQ(Section(deleted.store, "Work", kUid1), json::array());
    EXPECT_EQ(Section(deleted.store, kB1, kUid1), Found()["properties"]);
    EXPECT_EQ(Names(deleted.store, faulty), (std::vector<std::string>{"Work", kB1, kB2}));
  }
}

// --- No backup where there is nothing to delete --------------------------------------------------

TEST_F(SafeChanges, NothingToDeleteIsALocateRun) {
  const json store = Store(
      {Work(Other(), SectionWith({})), WorkBackup(kB1, Found(), Found()), WorkBackup(kB2, Found(), Found())});
  const std::string locateText =
      kBanner + Header() + "\n" + Account("A", kNotFound) + Account("B", kNotFound);
  const Rows locateRows = {AccountRow("A", "not-found"), AccountRow("B", "not-found")};

  const Observed located = Run(store, {"-p", "Work", "66000003", "-e"});
  EXPECT_EQ(located.text, locateText);
  EXPECT_EQ(located.rows, locateRows);

  const Observed run = Run(store, {"-p", "Work", "-d", "66000003", "-e"});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.text, located.text);
  EXPECT_EQ(run.rows, located.rows);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(Changes(run.journal), Lines{});
  EXPECT_EQ(run.store, store);

  // -d -k: the housekeeping runs as -k alone runs it.
  const Observed alone = Run(store, {"-p", "Work", "-k", "1", "-e"});
  const std::string housekeeping = "Backups of this profile: 2\n" + BackupDeleted(kB1) + "Backups kept: 1\n";
  EXPECT_EQ(alone.text, kBanner + "Profile: Work\n" + housekeeping);
  const Observed both = Run(store, {"-p", "Work", "-d", "-k", "1", "66000003", "-e"});
  EXPECT_EQ(both.status, 0u);
  EXPECT_EQ(both.text, locateText + "\n" + housekeeping);
  EXPECT_EQ(both.rows, locateRows + alone.rows);
  EXPECT_EQ(both.errors, "");
  EXPECT_EQ(Only(both.journal, {"IProfAdmin::CopyProfile", "IProfSect::DeleteProps"}), Lines{});
  EXPECT_EQ(Names(both.store, store), Names(alone.store, store));
  EXPECT_EQ(Names(both.store, store), (std::vector<std::string>{"Work", kB2}));
}

struct UnknownState {
  const char* name;
  json fault;  // on the look's first call of its kind
};

TEST_F(SafeChanges, ASectionThatCannotBeReadIsBackedUpAndDeletedAsBefore) {
  const std::vector<UnknownState> cases = {
      {"GetProps fails", Fault("IProfSect::GetProps", {{"occurrence", 1}, {"result", "0x80004005"}})},
      {"GetProps answers an error value",
       Fault("IProfSect::GetProps", {{"occurrence", 1}, {"errorValue", "0x8004010A"}})},
  };
  for (const UnknownState& c : cases) {
    SCOPED_TRACE(c.name);
    // Only A holds the property, and the look cannot read A.
    const json store = Store({Work(Found(), Other())}, {c.fault});
    const Observed run = Run(store, {"-p", "Work", "-d", "66000003", "-e"});
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.text, kBanner + Header() + kBackedUp + "\tDeleting Property\n\n" + Account("A", kDeleted) +
                            Account("B", kNotFound));
    EXPECT_EQ(run.rows, (Rows{ProfileRow("backed-up", kNewBackup), AccountRow("A", "deleted", "42"),
                              AccountRow("B", "not-found")}));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(Names(run.store, store), (std::vector<std::string>{"Work", kNewBackup}));
    EXPECT_EQ(Section(run.store, "Work", kUid1), json::array());
  }
}

// A section that the look cannot open could not be changed by the delete either: where no other
// account holds the property, no backup, and the accounts are shown as a locate run shows them.
TEST_F(SafeChanges, ASectionThatIsNotOpenedHoldsNothingToDelete) {
  const json store =
      Store({Work(Found(), Other())},
            {Fault("IMsgServiceAdmin::OpenProfileSection", {{"occurrence", 1}, {"noObject", true}})});
  const Observed run = Run(store, {"-p", "Work", "-d", "66000003", "-e"});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.text, kBanner + Header() + "\n" + Account("A", kLocated) + Account("B", kNotFound));
  EXPECT_EQ(run.rows, (Rows{AccountRow("A", "located", "42"), AccountRow("B", "not-found")}));
  EXPECT_EQ(Changes(run.journal), Lines{});
  EXPECT_EQ(run.store, store);
}

// --- Not while the mail client runs --------------------------------------------------------------

TEST_F(SafeChanges, WhileTheMailClientRunsNothingIsChangedUnlessForced) {
  StandInProcess client("OUTLOOK.EXE");
  ASSERT_TRUE(client.Running());
  const std::string pid = std::to_string(client.Id());
  const json store =
      Store({Work(Found(), Other()), WorkBackup(kB1, Found(), Found()), WorkBackup(kB2, Found(), Found())});
  const std::vector<std::vector<std::string>> refused = {
      {"-d", "66000003", "-e"},
      {"-r", "66000003", "-e"},
      {"-a", "-d", "-k", "1", "66000003", "-e"},
  };
  for (const std::vector<std::string>& arguments : refused) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const Observed run = Run(store, arguments);
    EXPECT_EQ(run.status, 2u);
    EXPECT_EQ(run.text, kBanner + "The mail client is running: nothing is changed. Close it, or add -f.\n");
    EXPECT_EQ(run.rows, (Rows{{"", "", "", "client-running", "", "", ""}}));
    EXPECT_EQ(run.errors,
              "korvane: the mail client is running (OUTLOOK.EXE, process " + pid + "): nothing is changed\n");
    EXPECT_EQ(Only(run.journal, {"MAPIInitialize"}), Lines{});
    EXPECT_EQ(run.store, store);
  }

  // With -f the run goes ahead, and says so.
  const Observed forced = Run(store, {"-f", "-d", "66000003", "-e"});
  EXPECT_EQ(forced.status, 0u);
  EXPECT_EQ(forced.text, kBanner + Header() + kBackedUp + "\tDeleting Property\n\n" + Account("A", kDeleted) +
                             Account("B", kNotFound));
  EXPECT_EQ(forced.errors, "korvane: the mail client is running (OUTLOOK.EXE, process " + pid +
                               "): changing the profile all the same (-f)\n");
  EXPECT_EQ(Section(forced.store, "Work", kUid1), json::array());
  const Observed restored = Run(forced.store, {"-f", "-r", "66000003"});
  EXPECT_EQ(restored.status, 0u);
  EXPECT_EQ(restored.errors, "korvane: the mail client is running (OUTLOOK.EXE, process " + pid +
                                 "): changing the profile all the same (-f)\n");
  EXPECT_EQ(Section(restored.store, "Work", kUid1), Found()["properties"]);

  // Runs that change nothing do not look: the same with the client as without it.
  const std::vector<std::vector<std::string>> looking = {
      {"66000003", "-e"},
      {"-l", "-e"},
      {"-k", "1", "-e"},
      {"-n", "-d", "66000003", "-e"},
      {"-n", "-r", "66000003", "-e"},
  };
  std::vector<Observed> withClient;
  for (const std::vector<std::string>& arguments : looking) withClient.push_back(Run(store, arguments));
  client.Stop();
  ASSERT_FALSE(client.Running());
  for (size_t i = 0; i < looking.size(); ++i) {
    SCOPED_TRACE(::testing::PrintToString(looking[i]));
    const Observed without = Run(store, looking[i]);
    EXPECT_EQ(withClient[i].errors, "");
    EXPECT_EQ(withClient[i].status, without.status);
    EXPECT_EQ(withClient[i].text, without.text);
    EXPECT_EQ(withClient[i].rows, without.rows);
    EXPECT_EQ(withClient[i].journal, without.journal);
    EXPECT_NE(Only(withClient[i].journal, {"MAPIInitialize"}), Lines{});
  }
}

// --- What-if ----------------------------------------------------------------------------------

// The real run's text as its what-if shows it.
std::string AsWhatIf(std::string text) {
  if (text.rfind(kBanner, 0) == 0) text.insert(kBanner.size(), kWhatIf);
  for (const std::string profile : {"Work", "Home"}) {
    ReplaceAll(
        text,
        "Backing up profile " + profile + "\nProfile backed up to " + profile + "-KorvaneBackup-<stamp>\n",
        "Would back up profile " + profile + "\n");
  }
  ReplaceAll(text, "\t\tSucceeded in deleting property.\n", "\t\tWould delete property.\n");
  ReplaceAll(text, "\t\tSucceeded in restoring property.\n", "\t\tWould restore property.\n");
  ReplaceAll(text, "\tSucceeded in deleting backup.\n", "\tWould delete backup.\n");
  return text;
}
// The real run's rows as its what-if's.
Rows AsWhatIf(Rows rows) {
  for (Row& row : rows) {
    if (row[3] == "backed-up") row[3] = "would-back-up";
    if (row[3] == "deleted") row[3] = "would-delete";
    if (row[3] == "restored") row[3] = "would-restore";
    if (row[3] == "backup-deleted") row[3] = "would-delete-backup";
  }
  return rows;
}

struct WhatIf {
  const char* name;
  json store;
  std::vector<std::string> arguments;  // without -n
  std::string text;                    // the what-if's
  Rows rows;
  DWORD status;  // with -e
  std::string errors = "";
};

TEST_F(SafeChanges, AWhatIfShowsTheRealRunAndChangesNothing) {
  const json missingInA = SectionWith({Property("0x66000004", 1.5)});
  const std::string workBackups = "Backups of this profile: 1\n\n";
  const std::vector<WhatIf> cases = {
      {"delete",
       Store({Work(Found(), Other())}),
       {"-d", "66000003"},
       kBanner + kWhatIf + Header() + "Would back up profile Work\n\tDeleting Property\n\n" +
           Account("A", kWouldDelete) + Account("B", kNotFound),
       {ProfileRow("would-back-up", kNewBackup), AccountRow("A", "would-delete", "42"),
        AccountRow("B", "not-found")},
       1},
      {"delete, nothing held",
       Store({Work(Other(), Other())}),
       {"-d", "66000003"},
       kBanner + kWhatIf + Header() + "\n" + Account("A", kNotFound) + Account("B", kNotFound),
       {AccountRow("A", "not-found"), AccountRow("B", "not-found")},
       0},
      {"delete, an account unread",
       Store({Work(Found(), Other())},
             {Fault("IProfSect::GetProps", {{"occurrence", 4}, {"result", "0x80004005"}})}),
       {"-d", "66000003"},
       kBanner + kWhatIf + Header() + "Would back up profile Work\n\tDeleting Property\n\n" +
           Account("A", kWouldDelete) + Account("B", "Error (0x80004005): Could not locate property.\n"),
       {ProfileRow("would-back-up", kNewBackup),
        AccountRow("A", "would-delete", "42"),
        {"Work", "B", kTag, "unreadable", "", "0x80004005", ""}},
       2},
      {"restore",
       Store({Work(missingInA, Found()), WorkBackup(kB1, Found(), Found())}),
       {"-r", "66000003"},
       kBanner + kWhatIf + Header() + workBackups +
           Account("A", "\tFound in backup " + kB1 + "\n" + kValue +
                            "\n\tRestoring Property\n\t\tWould restore property.\n") +
           Account("B", "\tThe property is present; left as it is.\n"),
       {AccountRow("A", "would-restore", "42", kB1), AccountRow("B", "present")},
       1},
      {"restore, nothing missing",
       Store({Work(Found(), Found()), WorkBackup(kB1, Found(), Found())}),
       {"-r", "66000003"},
       kBanner + kWhatIf + Header() + workBackups +
           Account("A", "\tThe property is present; left as it is.\n") +
           Account("B", "\tThe property is present; left as it is.\n"),
       {AccountRow("A", "present"), AccountRow("B", "present")},
       0},
      {"housekeeping",
       Store({Work(Found(), Other()), WorkBackup(kB3, Found(), Other()), WorkBackup(kB1, Found(), Other()),
              WorkBackup(kB2, Found(), Other())}),
       {"-k", "1"},
       kBanner + kWhatIf + "Profile: Work\nBackups of this profile: 3\n" +
           BackupDeleted(kB1, "Would delete") + BackupDeleted(kB2, "Would delete") + "Backups kept: 1\n",
       {ProfileRow("would-delete-backup", kB1), ProfileRow("would-delete-backup", kB2)},
       1},
      {"housekeeping, nothing past the count",
       Store({Work(Found(), Other()), WorkBackup(kB1, Found(), Other()), WorkBackup(kB2, Found(), Other())}),
       {"-k", "2"},
       kBanner + kWhatIf + "Profile: Work\nBackups of this profile: 2\nBackups kept: 2\n",
       {},
       0},
      // The backup that the delete would make counts as the newest.
      {"delete and housekeeping",
       Store({Work(Found(), Other()), WorkBackup(kB1, Found(), Other()), WorkBackup(kB2, Found(), Other())}),
       {"-d", "-k", "1", "66000003"},
       kBanner + kWhatIf + Header() + "Would back up profile Work\n\tDeleting Property\n\n" +
           Account("A", kWouldDelete) + Account("B", kNotFound) + "\nBackups of this profile: 3\n" +
           BackupDeleted(kB1, "Would delete") + BackupDeleted(kB2, "Would delete") + "Backups kept: 1\n",
       {ProfileRow("would-back-up", kNewBackup), AccountRow("A", "would-delete", "42"),
        AccountRow("B", "not-found"), ProfileRow("would-delete-backup", kB1),
        ProfileRow("would-delete-backup", kB2)},
       1},
      {"delete in every profile",
       Store({Work(Found(), Other()), Home(Found())}),
       {"-a", "-d", "66000003"},
       kBanner + kWhatIf + Header() + "Would back up profile Work\n\tDeleting Property\n\n" +
           Account("A", kWouldDelete) + Account("B", kNotFound) + "\n" + Header("Home") +
           "Would back up profile Home\n\tDeleting Property\n\n" + Account("C", kWouldDelete),
       {ProfileRow("would-back-up", kNewBackup), AccountRow("A", "would-delete", "42"),
        AccountRow("B", "not-found"), ProfileRow("would-back-up", "Home-KorvaneBackup-<stamp>", "", "Home"),
        AccountRow("C", "would-delete", "42", "", "Home")},
       1},
      // Profiles, none of them the default: the state is unknown.
      {"no default profile",
       Store({Profile("Work", {Exchange("A", kUid1)}, {{kUid1, Found()}})}),
       {"-d", "66000003"},
       kBanner + kWhatIf + "No default profile found\n",
       {{"", "", "", "no-default-profile", "", "", ""}},
       2,
       "korvane: the default profile lookup found no default profile among 1 profile\n"},
  };
  for (const WhatIf& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> whatIf = c.arguments;
    whatIf.insert(whatIf.begin(), "-n");
    whatIf.push_back("-e");
    const Observed run = Run(c.store, whatIf);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.rows, c.rows);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(Changes(run.journal), Lines{});
    EXPECT_EQ(OpenedForWriting(run.journal), Lines{});
    EXPECT_EQ(run.store, c.store);
    if (c.arguments.back() == "66000003" && !c.rows.empty() && c.rows[0][0] != "") {
      EXPECT_NE(Only(run.journal, {"IProfSect::GetProps"}), Lines{}) << "the sections were read";
    }

    // Without -e its status is 0; the real run's text and rows are the what-if's, changed.
    std::vector<std::string> quiet = c.arguments;
    quiet.insert(quiet.begin(), "-n");
    EXPECT_EQ(Run(c.store, quiet).status, 0u);
    const Observed real = Run(c.store, c.arguments);
    EXPECT_EQ(AsWhatIf(real.text), run.text);
    EXPECT_EQ(AsWhatIf(real.rows), run.rows);
  }
}

}  // namespace
