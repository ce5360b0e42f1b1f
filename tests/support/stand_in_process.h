// Another program running beside a test: idle_program.exe copied into a folder of its own under
// the image name asked for, started, and running until it is stopped.
#pragma once

#include <windows.h>

#include <string>

#include "common/unique_handle.h"

class StandInProcess {
 public:
  // Copies the program as imageName (e.g. "OUTLOOK.EXE") and starts it; returns once it runs, or
  // once it is known that it does not (Running() is then false).
  explicit StandInProcess(const std::string& imageName);
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;
  ~StandInProcess();

  bool Running() const;
  DWORD Id() const;
  // Closes its standard input and waits for its end (ends it after a few seconds).
  void Stop();

 private:
  std::string folder_;
  UniqueHandle input_;
  UniqueHandle process_;
};
