/*
 * Runs a copied program whose life hangs on its standard input: the constructor keeps the write
 * end of that pipe, and Stop closes it to ask the program to finish. A constructor that returns
 * early leaves process_ empty, and the other methods allow for that.
 */
#include "tests/support/stand_in_process.h"

#include "testing/process_start.h"
#include "tests/support/remove_folder.h"
#include "tests/support/run_process.h"

namespace {

std::string NewFolder() {
  static int counter = 0;
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  const std::string folder = std::string(base) + "korvane-stand-in-" + std::to_string(GetCurrentProcessId()) +
                             "-" + std::to_string(++counter);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

}  // namespace

StandInProcess::StandInProcess(const std::string& imageName) : folder_(NewFolder()) {
  const std::string program = folder_ + "\\" + imageName;
  if (!CopyFileA((TestProgramDirectory() + "\\idle_program.exe").c_str(), program.c_str(), FALSE)) return;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueHandle inputRead, outputRead, outputWrite;
  if (!CreatePipe(inputRead.Out(), input_.Out(), &inherit, 0)) return;
  if (!CreatePipe(outputRead.Out(), outputWrite.Out(), &inherit, 0)) return;
  // If the child inherited this write end, it would hold its own input open, and closing input_ in
  // Stop would not bring the end of input.
  SetHandleInformation(input_.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outputRead.get(), HANDLE_FLAG_INHERIT, 0);
  const UniqueHandle nul = OpenInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  process_ = StartProcess(CommandLine(program, {}), {inputRead.get(), outputWrite.get(), nul.get()});
  // With this copy closed, the read below also returns when the child ends without writing.
  outputWrite.reset();
  // Its "ready" line, or the end of the pipe when it ends first.
  char ready[6];
  DWORD got = 0;
  ReadFile(outputRead.get(), ready, sizeof ready, &got, nullptr);
}

StandInProcess::~StandInProcess() {
  // The program has to end first, because Windows does not delete the image file of a running
  // process.
  Stop();
  RemoveFolder(folder_);
}

bool StandInProcess::Running() const {
  // A wait of 0 ms only asks: a timeout means the process has not ended yet.
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

DWORD StandInProcess::Id() const { return process_ ? GetProcessId(process_.get()) : 0; }

void StandInProcess::Stop() {
  input_.reset();
  if (!process_) return;
  // The second wait is needed because TerminateProcess returns before the process is gone.
  if (WaitForSingleObject(process_.get(), 5000) != WAIT_OBJECT_0) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), INFINITE);
  }
}
