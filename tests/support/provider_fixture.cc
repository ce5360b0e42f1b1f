#include "tests/support/provider_fixture.h"

#include "tests/support/csv_rows.h"
#include "tests/support/registry_key.h"
#include "tests/support/remove_folder.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <algorithm>

namespace {

// Binary mode keeps the bytes as they are on disk, "\r\n" included. A file that cannot be opened
// gives an empty string and *found = false, which tells it apart from an empty file.
std::string ReadFileBytes(const std::string& path, bool* found) {
  std::ifstream in(path, std::ios::binary);
  *found = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id keeps test programs running at the same time apart, and the counter keeps the
// tests of one program apart: process 312 gets "korvane-sim-312-1", then "korvane-sim-312-2".
std::string FreshFolder() {
  static unsigned counter = 0;
  char temp[MAX_PATH] = {};
  DWORD n = GetTempPathA(MAX_PATH, temp);
  std::string base(temp, n);
  if (!base.empty() && base.back() != '\\') base += '\\';
  std::string folder =
      base + "korvane-sim-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  RemoveFolder(folder);  // a leftover of an earlier process with the same id
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

}  // namespace

void ProviderFixture::SetUp() {
  // The folder comes first, because both paths are built from it.
  folder_ = FreshFolder();
  storePath_ = folder_ + "\\store.json";
  journalPath_ = folder_ + "\\journal.txt";
  // The test program's own environment too, for tests that load the provider themselves.
  SetEnvironmentVariableA("SIMPROVIDER_STORE", storePath_.c_str());
  SetEnvironmentVariableA("SIMPROVIDER_JOURNAL", journalPath_.c_str());
  RegisterProvider(ProviderPath());
}

// The registration is left in place, since the next SetUp writes it again. Passing nullptr removes
// a variable, so later code in this program does not find paths into a deleted folder.
void ProviderFixture::TearDown() {
  SetEnvironmentVariableA("SIMPROVIDER_STORE", nullptr);
  SetEnvironmentVariableA("SIMPROVIDER_JOURNAL", nullptr);
  RemoveFolder(folder_);
}

void ProviderFixture::WriteStore(const nlohmann::json& store) const {
  std::ofstream out(storePath_, std::ios::binary | std::ios::trunc);
  out << store.dump(2) << "\n";
  ASSERT_TRUE(out.good()) << "cannot write " << storePath_;
}

nlohmann::json ProviderFixture::ReadStore() const {
  bool found = false;
  std::string text = ReadFileBytes(storePath_, &found);
  EXPECT_TRUE(found) << "no store at " << storePath_;
  // With exceptions switched off, bad JSON comes back as a discarded value, and the check below
  // can print the text that failed to parse.
  nlohmann::json store = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(store.is_discarded()) << "the store is no valid JSON:\n" << text;
  return store;
}

namespace {

// Whether an argument is the switch -c, or -q, which cannot go with it (any lead character, any
// case).
bool NamesTableSwitch(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments) {
    if (a.size() >= 2 && (a[0] == '-' || a[0] == '/' || a[0] == '\\') &&
        (a[1] == 'c' || a[1] == 'C' || a[1] == 'q' || a[1] == 'Q'))
      return true;
  }
  return false;
}

// A file's bytes, or none, put back as they were when the holder ends.
class KeptFile {
 public:
  // The file is read in the body, after found_ has had its default value; in the initializer list,
  // that default would overwrite what was read.
  explicit KeptFile(std::string path) : path_(std::move(path)) { bytes_ = ReadFileBytes(path_, &found_); }
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;
  ~KeptFile() {
    // The file did not exist at the start, so putting it back means deleting it; writing the empty
    // bytes_ would leave an empty file instead.
    if (!found_) {
      DeleteFileA(path_.c_str());
      return;
    }
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << bytes_;
  }

 private:
  std::string path_;
  std::string bytes_;
  bool found_ = false;
};

Lines WithoutNumbersAll(const Lines& lines) {
  Lines replaced;
  for (const std::string& line : lines) replaced.push_back(WithoutNumbers(line));
  return replaced;
}

}  // namespace

ProcessResult ProviderFixture::RunTool(const std::vector<std::string>& arguments,
                                       const ExpectedTable& expected) const {
  const EnvironmentOverrides environment = {{"SIMPROVIDER_STORE", storePath_},
                                            {"SIMPROVIDER_JOURNAL", journalPath_}};
  const std::string shown = ::testing::PrintToString(arguments) + " with -c";
  EXPECT_EQ(NamesTableSwitch(arguments), expected.IsTableRun())
      << shown << ": a run with -c or -q expects ExpectedTable::OfATableRun(), and only such a run";
  if (NamesTableSwitch(arguments)) return RunProcess(CommandLine(ToolPath(), arguments), environment);

  ProcessResult table;
  Lines tableJournal;
  std::string tableStore;
  size_t journalBefore = 0;
  RunWindow window;
  {
    const KeptFile store(storePath_);
    const KeptFile journal(journalPath_);
    journalBefore = JournalLines().size();
    ClearJournal();
    // In front, where no -p or -k can take it as its argument.
    std::vector<std::string> withTable = arguments;
    withTable.insert(withTable.begin(), "-c");
    window.started = UtcNow();
    table = RunProcess(CommandLine(ToolPath(), withTable), environment);
    window.ended = UtcNow();
    tableJournal = JournalLines();
    bool found = false;
    tableStore = ReadFileBytes(storePath_, &found);
  }

  ProcessResult text = RunProcess(CommandLine(ToolPath(), arguments), environment);
  if (!table.started || !text.started) return text;
  EXPECT_EQ(table.exitCode, text.exitCode) << shown;
  EXPECT_EQ(table.errors, text.errors) << shown;
  const Lines journal = JournalLines();
  EXPECT_EQ(
      WithoutNumbersAll(tableJournal),
      WithoutNumbersAll(Lines(journal.begin() + std::min(journalBefore, journal.size()), journal.end())))
      << shown;
  bool found = false;
  EXPECT_EQ(WithoutStamp(tableStore), WithoutStamp(ReadFileBytes(storePath_, &found))) << shown;
  if (expected.IsSameAsText()) {
    EXPECT_EQ(table.output, text.output) << shown;
    return text;
  }
  std::vector<CsvRow> rows;
  std::string bytes;
  EXPECT_TRUE(
      TableWithoutIdentity(WithoutStamp(table.output), ExpectedIdentity(ToolPath()), window, &rows, &bytes))
      << shown;
  EXPECT_EQ(bytes, WithoutStamp(expected.Bytes())) << shown;
  return text;
}

ProcessResult ProviderFixture::RunLeavingNothing(const std::vector<std::string>& arguments,
                                                 const ExpectedTable& table, bool mustReachBoth,
                                                 Lines* journal) const {
  ClearJournal();
  ProcessResult result = RunTool(arguments, table);
  EXPECT_TRUE(result.started);
  *journal = JournalLines();
  if (mustReachBoth || !Only(*journal, {"MAPIUninitialize "}).empty()) {
    EXPECT_TRUE(NothingLeftAlive()) << ::testing::PrintToString(*journal);
  }
  if (mustReachBoth || !journal->empty()) {
    EXPECT_TRUE(NothingLeftAtUnload());
  }
  return result;
}

ToolRun ProviderFixture::RunToolChecked(const std::vector<std::string>& arguments, const ExpectedTable& table,
                                        const std::string& errors) const {
  Lines journal;
  const ProcessResult result = RunLeavingNothing(arguments, table, true, &journal);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(result.errors, TextModeBytes(errors));
  ToolRun run{WithoutStamp(result.output), {}};
  for (const std::string& line : journal) run.journal.push_back(WithoutNumbers(line));
  return run;
}

std::vector<std::string> ProviderFixture::JournalLines() const {
  bool found = false;
  std::string text = ReadFileBytes(journalPath_, &found);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary, so getline leaves the "\r" of a "\r\n" line end in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void ProviderFixture::ClearJournal() const { DeleteFileA(journalPath_.c_str()); }

namespace {

::testing::AssertionResult LastLineReportsNothing(const std::vector<std::string>& lines,
                                                  const std::string& prefix) {
  // The added space makes the prefix match a whole word, so a longer name that merely begins the
  // same way is not taken for it.
  std::vector<std::string> found = Only(lines, {prefix + " "});
  if (found.empty()) {
    return ::testing::AssertionFailure()
           << "the journal has no \"" << prefix << "\" line (" << lines.size() << " lines)";
  }
  std::string expected = prefix + " alive=0 buffers=0";
  // The whole line has to be equal, so a count other than 0 fails, and so does anything written
  // after the counts. Anomaly lines are added to the message to help find the cause.
  if (found.back() != expected) {
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the journal says \"" << found.back() << "\"";
    for (const auto& anomaly : Only(lines, {"Anomaly "})) failure << "; " << anomaly;
    return failure;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult ProviderFixture::NothingLeftAlive() const {
  return LastLineReportsNothing(JournalLines(), "MAPIUninitialize");
}

::testing::AssertionResult ProviderFixture::NothingLeftAtUnload() const {
  std::vector<std::string> lines = JournalLines();
  // The last line is required to be the unload report, because a journal that goes on after it, or
  // stops before it, does not describe a finished process.
  if (lines.empty() || lines.back().rfind("Unload ", 0) != 0) {
    return ::testing::AssertionFailure() << "the journal does not end with an \"Unload\" line";
  }
  return LastLineReportsNothing(lines, "Unload");
}

void ProviderFixture::RegisterProvider(const std::string& dllPath) {
  UniqueRegistryKey key;
  LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMailClientKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                key.Out(), nullptr);
  ASSERT_EQ(status, ERROR_SUCCESS) << "cannot create the provider registration";
  std::wstring value = WideFromAnsi(dllPath);
  // The size is in bytes and includes the terminating null: a path of 20 characters is stored as
  // (20 + 1) * 2 = 42 bytes.
  status = RegSetValueExW(key.get(), L"DllPathEx", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ASSERT_EQ(status, ERROR_SUCCESS) << "cannot write DllPathEx";
}

void ProviderFixture::UnregisterProvider() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMailClientKey); }

std::string ProviderFixture::ProviderPath() { return BuildDirectory() + "\\simprovider.dll"; }

std::string ProviderFixture::ToolPath() { return BuildDirectory() + "\\korvane.exe"; }
