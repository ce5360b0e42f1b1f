#include "tests/fakes/section_run.h"

#include "app/report_views.h"
#include "app/text_report.h"
#include "common/stream_printer.h"
#include "messaging/unique_interface.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/recording_report.h"
#include "tests/fakes/stdout_capture.h"

SectionRun RunOnFakeSection(
    const std::function<HRESULT(RunReport&, IMsgServiceAdmin*, MAPIUID*)>& operation) {
  SectionRun run;
  MAPIUID uid = FakeUid(0x01);
  {
    UniqueInterface<IMsgServiceAdmin> admin(NewFakeServiceAdmin());
    StdoutCapture capture;
    StreamPrinter out(StandardOutput());
    TextReport text(out);
    RecordingReport recording;
    ReportViews report{&recording, &text};
    run.result = operation(report, admin.get(), &uid);
    run.output = capture.Finish();
    run.events = recording.events;
    run.calls = Fake().calls;
  }
  return run;
}
