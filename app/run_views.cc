#include "app/run_views.h"

#include <utility>

#include "app/run_identity.h"

RunViews::RunViews(StreamPrinter& out, StreamPrinter& err, OutputForm form, std::string otherBuildNote,
                   OutcomeTally& tally, ProfileInProgress& current)
    : diagnostics(err, std::move(otherBuildNote)),
      text(out),
      csv(out, form == OutputForm::kCsv ? ReadRunIdentity() : RunIdentity{}),
      quiet(out),
      report{&current, &tally, Shown(form), &diagnostics} {
  if (form == OutputForm::kCsv) out.UseBinary();
}

RunReport* RunViews::Shown(OutputForm form) {
  switch (form) {
    case OutputForm::kText:
      break;
    case OutputForm::kCsv:
      return &csv;
    case OutputForm::kQuiet:
      return &quiet;
  }
  return &text;
}
