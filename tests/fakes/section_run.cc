/*
 * Runs an operation on a new fake object; the call log is not reset here, so earlier calls stay in
 * it.
 */
#include "tests/fakes/section_run.h"

#include "messaging/unique_interface.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/recording_report.h"

SectionRun RunOnFakeSection(
    const std::function<HRESULT(RunReport&, IMsgServiceAdmin*, MAPIUID*)>& operation) {
  SectionRun run;
  MAPIUID uid = FakeUid(0x01);
  {
    UniqueInterface<IMsgServiceAdmin> admin(NewFakeServiceAdmin());
    RecordingReport recording;
    run.result = operation(recording, admin.get(), &uid);
    run.events = recording.events;
    // Copied before admin's destructor can add its Release.
    run.calls = Fake().calls;
  }
  return run;
}
