// The run's report as text for a person, on standard output, each line printed as its event comes.
#pragma once

#include "common/stream_printer.h"
#include "report/run_event.h"

class TextReport final : public RunReport {
 public:
  // Keeps a reference and takes no ownership: the printer must outlive this report.
  explicit TextReport(StreamPrinter& out) : out_(out) {}
  void Report(const RunEvent& event) override;

 private:
  // One for every kind: a kind without one does not compile.
  void On(const events::Banner&);
  void On(const events::WhatIfStart&);
  void On(const events::ClientRunningForced&);
  void On(const events::ProfileSeparator&);
  void On(const events::ProfileStart&);
  void On(const events::PropertyHeader&);
  void On(const events::ListStart&);
  void On(const events::BackupStart&);
  void On(const events::DeleteAnnounced&);
  void On(const events::DeleteWithoutBackup&);
  void On(const events::DeleteWithheld&);
  void On(const events::WalkStart&);
  void On(const events::AccountStart&);
  void On(const events::LocatedToDelete&);
  void On(const events::DeleteStarting&);
  void On(const events::BackupsFound&);
  void On(const events::RestoreStarting&);
  void On(const events::PropertiesCounted&);
  void On(const events::HousekeepingStart&);
  void On(const events::BackupsCounted&);
  void On(const events::BackupDeleting&);
  void On(const events::BackupsKept&);
  void On(const events::ClientRunning&);
  void On(const events::MapiFailed&);
  void On(const events::NoProfile&);
  void On(const events::NoProfileTableUnread&);
  void On(const events::BackedUp&);
  void On(const events::WouldBackUp&);
  void On(const events::BackupRefused&);
  void On(const events::BackupUnavailable&);
  void On(const events::ProfileAdminUnavailable&);
  void On(const events::ProfileUnopened&);
  void On(const events::ServiceTableUnread&);
  void On(const events::OutOfMemory&);
  void On(const events::NoBackup&);
  void On(const events::NoBackupTableUnread&);
  void On(const events::BackupUnopened&);
  void On(const events::BackupDeleted&);
  void On(const events::WouldDeleteBackup&);
  void On(const events::BackupDeleteFailed&);
  void On(const events::BackupKeptDefault&);
  void On(const events::BackupsUntouched&);
  void On(const events::Located&);
  void On(const events::NotFound&);
  void On(const events::NotExchange&);
  void On(const events::Unreadable&);
  void On(const events::Unopened&);
  void On(const events::Deleted&);
  void On(const events::WouldDelete&);
  void On(const events::DeleteFailed&);
  void On(const events::Present&);
  void On(const events::Restored&);
  void On(const events::WouldRestore&);
  void On(const events::RestoreFailed&);
  void On(const events::InNoBackup&);
  void On(const events::BackupUnread&);
  void On(const events::Listed&);
  void On(const events::NoProperties&);
  void On(const events::ListFailed&);
  void On(const events::NoProfileNamed&);
  void On(const events::BackupKeptRestorable&);
  void On(const events::UsageError&);
  void On(const events::NoDefaultProfile&);
  void On(const events::NoMailClient&);
  void On(const events::InNoBackupOfNone&);
  void On(const events::HousekeepingAdminUnavailable&);
  void On(const events::NoUserLoggedOn&);
  void On(const events::SessionsUnread&);
  void On(const events::UserTokenUnavailable&);
  void On(const events::UserEnvironmentUnavailable&);
  void On(const events::UserRunUnstarted&);

  // "%s" of a borrowed name.
  void Line(const char* format, std::string_view name);

  // Borrowed, and bound once at construction; a reference member also leaves the class without
  // copy assignment.
  StreamPrinter& out_;
};
