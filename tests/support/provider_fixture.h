// Test fixture for runs against the simulated messaging provider (build/x86/simprovider.dll).
//
// Each test gets a fresh temporary folder holding the provider's JSON store and its journal.
// SetUp registers the provider the way a mail client registers itself (HKLM
// "Software\Clients\Mail\Microsoft Outlook", value "DllPathEx"), so that korvane.exe finds it
// through its own loader. RunTool starts korvane.exe with SIMPROVIDER_STORE and
// SIMPROVIDER_JOURNAL pointing into the test's folder.
//
//   class MyTest : public ProviderFixture {};
//   TEST_F(MyTest, FindsTheProperty) {
//     WriteStore(nlohmann::json::parse(R"({"profiles": [{"name": "Work", "default": true}]})"));
//     ProcessResult run = RunTool({"6620001E"}, {});
//     EXPECT_EQ(run.output, "...");
//     EXPECT_TRUE(NothingLeftAlive());
//   }
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/expected_table.h"
#include "tests/support/journal_text.h"
#include "tests/support/run_process.h"

// A run of the tool as compared by the end-to-end tests.
struct ToolRun {
  std::string output;  // backup stamps replaced
  Lines journal;       // object numbers and stamps replaced
};

class ProviderFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test's own folder and the two files in it (Windows paths).
  const std::string& Folder() const { return folder_; }
  const std::string& StorePath() const { return storePath_; }
  const std::string& JournalPath() const { return journalPath_; }

  // Writes the provider's store; the next run (or MAPIInitialize) reads it.
  void WriteStore(const nlohmann::json& store) const;
  // Reads the store back as the provider left it.
  nlohmann::json ReadStore() const;

  // Runs build/x86/korvane.exe with the arguments (each passed unchanged) and the provider's
  // environment variables. A run without -c is first run with it too, on the same store and
  // journal, which are then put back as they were: that run must exit with the same status,
  // write the same to standard error, make the same calls, leave the same store, and print the
  // table expected (its identity checked by TableWithoutIdentity; backup stamps in neither
  // compared). A run given -c by the test, or -q, which
  // cannot go with it, expects ExpectedTable::OfATableRun().
  ProcessResult RunTool(const std::vector<std::string>& arguments, const ExpectedTable& table) const;

  // RunTool after clearing the journal, with the checks that every run reaching the messaging
  // subsystem passes: exit status 0, standard error as expected (nothing, where nothing failed;
  // given before text mode), nothing left alive at MAPIUninitialize nor at unload.
  ToolRun RunToolChecked(const std::vector<std::string>& arguments, const ExpectedTable& table,
                         const std::string& errors = "") const;

  // The core of the checked runs: RunTool after clearing the journal, which it hands back in
  // *journal; the run started, and nothing was left alive at MAPIUninitialize nor at unload,
  // each checked where the run reached it, or always when mustReachBoth.
  ProcessResult RunLeavingNothing(const std::vector<std::string>& arguments, const ExpectedTable& table,
                                  bool mustReachBoth, Lines* journal) const;

  // The journal's lines, without their line ends; empty when there is no journal yet.
  std::vector<std::string> JournalLines() const;
  // Removes the journal, so that the next run's lines stand alone.
  void ClearJournal() const;

  // Succeeds when the journal's last "MAPIUninitialize" line reports no object alive, no buffer
  // unfreed and no anomaly (a free or release of what the provider did not hold):
  // "MAPIUninitialize alive=0 buffers=0".
  ::testing::AssertionResult NothingLeftAlive() const;
  // Succeeds when the provider's last line, written when it was unloaded at the end of the
  // process, reports nothing left ("Unload alive=0 buffers=0"); this also covers runs that
  // never reach MAPIUninitialize.
  ::testing::AssertionResult NothingLeftAtUnload() const;

  // The registration of the provider, written by SetUp; a test may remove it.
  static void RegisterProvider(const std::string& dllPath);
  static void UnregisterProvider();
  static std::string ProviderPath();  // BuildDirectory() + "\\simprovider.dll"
  static std::string ToolPath();      // BuildDirectory() + "\\korvane.exe"

 private:
  std::string folder_;
  std::string storePath_;
  std::string journalPath_;
};
