// The Windows calls of the hand-over to the other build, behind one interface so that tests can
// script them: this program's path, the provider module that a bind would take, whether a file is
// there and its bytes, the mark of a handed-over run in the environment, and the run of the other
// build.
#pragma once

#include <optional>
#include <string>

class HandOverPlatform {
 public:
  virtual ~HandOverPlatform() = default;

  // The full path of this program's file (GetModuleFileNameW); empty when it cannot be read.
  virtual std::wstring RunningProgramPath() = 0;
  // The file of the provider module that a bind would take, read without loading it; empty when
  // none is named.
  virtual std::wstring ProviderModulePath() = 0;
  // Whether a file (or folder) of this path is there.
  virtual bool FileExists(const std::wstring& path) = 0;
  // `size` bytes of the file from `offset`; false when the file cannot be opened or read that far.
  virtual bool ReadFileBytes(const std::wstring& path, unsigned long offset, void* buffer,
                             unsigned long size) = 0;
  // Whether this process was started by a hand-over; the mark is taken out of this process's
  // environment, so that nothing it starts inherits it.
  virtual bool TakeHandedOverMark() = 0;
  // Starts `program` (a full path) with `commandLine`, this process's standard input, output and
  // error (inheritable or not), and the mark in its environment (not left in this one's); waits
  // for it to end and returns its exit status (1 when its end cannot be read). From the start on,
  // a Ctrl+C or Ctrl+Break leaves the decision to the child and this process waiting. None when it
  // could not be started; this process's handles and console handling are then as they were.
  virtual std::optional<unsigned long> RunMarked(const std::wstring& program,
                                                 const std::wstring& commandLine) = 0;
};

// The platform that the hand-over uses now: the real one unless a test installed another.
HandOverPlatform& CurrentHandOverPlatform();

// Makes the hand-over use `platform` (null: the real one again); returns the one used before.
HandOverPlatform* InstallHandOverPlatform(HandOverPlatform* platform);
