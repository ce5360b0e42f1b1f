#include "tests/fakes/section_run.h"

#include "app/text_report.h"
#include "messaging/unique_interface.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/stdout_capture.h"

SectionRun RunOnFakeSection(
    const std::function<HRESULT(RunReport&, IMsgServiceAdmin*, MAPIUID*)>& operation) {
  SectionRun run;
  MAPIUID uid = FakeUid(0x01);
  {
    UniqueInterface<IMsgServiceAdmin> admin(NewFakeServiceAdmin());
    StdoutCapture capture;
    TextReport text;
    run.result = operation(text, admin.get(), &uid);
    run.output = capture.Finish();
    run.calls = Fake().calls;
  }
  return run;
}
