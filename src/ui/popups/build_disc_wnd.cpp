/*
 * Runs the ISO write on the progress window's worker. It turns each progress step of the writer
 * into percentage text and bar updates through ReportProgress, whose answer tells the writer to go
 * on or cancel.
 */
#include "ui/popups/build_disc_wnd.h"

#include "ui/toolkit/progress.h"

namespace forge::ui {

CProgressWnd::ClassState& CBuildDiscProcessWnd::State() {
  // One state is shared by every window of this class and made on first use.
  static ClassState state;
  return state;
}

CBuildDiscProcessWnd::CBuildDiscProcessWnd(DiscImageEngine* engine,
                                           std::filesystem::path outputPath,
                                           FileSystemChoice choice)
    : CProgressWnd(State(), ProgressBehaviour::BuildDisc()),
      engine_(engine),
      outputPath_(std::move(outputPath)),
      choice_(choice) {}

int CBuildDiscProcessWnd::RunJob() {
  // A null engine skips the write, so result_ stays ResultOk while jobRan_ still turns true.
  if (engine_ != nullptr) result_ = WriteIsoFile(*engine_, outputPath_, this, choice_);
  jobRan_ = true;
  return result_;
}

ResultCode CBuildDiscProcessWnd::OnProgress(const WriteProgress& step) {
  return ReportProgress([&] {
    // A large image reports many pieces per percent; the window only needs the changes.
    if (step.percent == shownPercent_) return;
    shownPercent_ = step.percent;
    if (Percent()) {
      Percent()->SetText(QStringLiteral("%1 %2%").arg(MessageText("MSG0201")).arg(step.percent));
    }
    if (ProgressBar()) ProgressBar()->SetValue(step.percent);
  });
}

}  // namespace forge::ui
