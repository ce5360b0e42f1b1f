/*
 * Appends the journal's lines through one shared file object, each with a single WriteFile call.
 * ReopenJournal reads the path again and replaces the handle; a line written before any reopen
 * opens the file itself. Anomalies are counted apart from the file, so the count grows even
 * without a journal.
 */
#include "sim/journal.h"

#include "common/unique_handle.h"
#include "sim/environment.h"

namespace {

// The journal's file, opened at the first line written after a (re)open.
class JournalFile {
 public:
  void Open() {
    // Set before the attempt, so that an absent or unopenable file is not tried again at every
    // line, only at the next reopen.
    opened_ = true;
    std::wstring path = EnvironmentValue(L"SIMPROVIDER_JOURNAL");
    file_ = UniqueHandle(path.empty() ? INVALID_HANDLE_VALUE
                                      : CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  void Write(const std::string& text) {
    if (!opened_) Open();
    if (!file_) return;
    DWORD written = 0;
    WriteFile(file_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

 private:
  UniqueHandle file_;
  bool opened_ = false;
};

JournalFile& TheJournal() {
  static JournalFile journal;
  return journal;
}

unsigned anomalies = 0;

}  // namespace

void ReopenJournal() { TheJournal().Open(); }

void JournalLine(const std::string& line) { TheJournal().Write(line + "\n"); }

void JournalAnomaly(const std::string& line) {
  ++anomalies;
  JournalLine("Anomaly " + line);
}

unsigned AnomalyCount() { return anomalies; }

std::string QuotedName(const char* name) { return name ? Quoted(name) : "null"; }

// A null list gives "null", a list without tags "none".
std::string TagList(const SPropTagArray* tags) {
  if (!tags) return "null";
  std::string text;
  for (ULONG i = 0; i < tags->cValues; ++i) {
    if (i) text += ",";
    text += Hex32(tags->aulPropTag[i]);
  }
  return text.empty() ? "none" : text;
}

std::string Arrow(HRESULT result) { return " -> " + Hex32(static_cast<ULONG>(result)); }

std::string FaultMark(const void* fault) { return fault ? " fault" : ""; }
