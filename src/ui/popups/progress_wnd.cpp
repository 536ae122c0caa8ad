/*
 * Runs a job on a worker thread behind a modal progress window, with one ProgressBehaviour row
 * choosing the cancel question, the waiting, the dots animation and the close-code mapping.
 * OnWindowInit starts WorkerMain, which runs RunJob, maps its result through FinishJob and asks
 * the window to close. The cancel path and the job's reports meet in the class-wide ClassState
 * lock and flags. StopWorker, reached from OnFinalMessage or the destructor, raises the cancel
 * flag if the job is still running and joins the worker; WaitForWorker runs a nested event loop
 * that the worker's queued call ends.
 */
#include "ui/popups/progress_wnd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "app/language_table.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {

namespace {

// The timer id on "percent" that the notify handler matches; kQuestionHeight is the fixed height
// of every cancel question box.
constexpr int kWaitingTimer = 1000;
constexpr int kWaitingPeriodMs = 100;
constexpr int kQuestionHeight = 170;

}  // namespace

ProgressBehaviour ProgressBehaviour::CountFiles() {
  return {.languageSection = "CountFileWnd",
          .cancelControls = {QStringLiteral("closebtn"), QStringLiteral("BtnCancel")},
          .questionKey = "MSG0403",
          .questionWidth = 370,
          .closesWhenFinished = true,
          .afterYes = AfterYes::WaitThenCancel,
          .waitingFormat = QStringLiteral("Please wait for a moment %s"),
          .closeCodes = CloseCodes::ByResult};
}

ProgressBehaviour ProgressBehaviour::BuildDisc() {
  return {.languageSection = "BuildDiscWnd",
          .cancelControls = {QStringLiteral("closebtn"), QStringLiteral("BtnCancel")},
          .questionKey = "MSG0204",
          .questionWidth = 380,
          .afterYes = AfterYes::Wait,
          .closeCodes = CloseCodes::AlwaysDone};
}

ProgressBehaviour ProgressBehaviour::BurnIso() {
  return {.languageSection = "BurnISOWnd",
          .cancelControls = {QStringLiteral("closebtn"), QStringLiteral("BtnCancel")},
          .questionKey = "MSG0204",
          .questionWidth = 380,
          .afterYes = AfterYes::Continue,
          .disablesCancelWhileAsking = true,
          .reportsWhileAsking = true,
          .hasWorkFinished = false,
          .closeCodes = CloseCodes::AlwaysDone};
}

ProgressBehaviour ProgressBehaviour::CreateImage() {
  return {.languageSection = "CreateImageWnd",
          .cancelControls = {QStringLiteral("closebtn"), QStringLiteral("cancelbtn")},
          .questionKey = "MSG0306",
          .questionWidth = 400,
          .afterYes = AfterYes::Wait,
          .closeCodes = CloseCodes::ByResult};
}

ProgressBehaviour ProgressBehaviour::ExtractIso() {
  return {.languageSection = "ExtractISOWnd",
          .cancelControls = {QStringLiteral("closebtn"), QStringLiteral("BtnCancel")},
          .questionKey = "MSG0403",
          .questionWidth = 370,
          .closesWhenFinished = true,
          .afterYes = AfterYes::WaitThenCancel,
          .waitingFormat = QStringLiteral("Please wait for a moment%s"),
          .closeCodes = CloseCodes::DoneUnlessCancel};
}

CProgressWnd::CProgressWnd(ClassState& state, ProgressBehaviour behaviour)
    : state_(state), behaviour_(std::move(behaviour)) {}

CProgressWnd::~CProgressWnd() {
  // Normally joined when the window ended; this covers a window destroyed without ending.
  StopWorker();
}

// Example: with ByResult, result 0 gives PopupDone, CancelCode gives PopupCancelled and any other
// value, such as 5, gives PopupFailed; AlwaysDone ignores the result.
int CProgressWnd::FinishJob(int result) {
  switch (behaviour_.closeCodes) {
    case ProgressBehaviour::CloseCodes::AlwaysDone:
      return PopupDone;
    case ProgressBehaviour::CloseCodes::DoneUnlessCancel:
      return result == CancelCode ? PopupCancelled : PopupDone;
    case ProgressBehaviour::CloseCodes::ByResult:
      break;
  }
  if (result == CancelCode) return PopupCancelled;
  return result == 0 ? PopupDone : PopupFailed;
}

QString CProgressWnd::MessageText(const std::string& key) const {
  // Until "windowinit" has stored messages_, the section is fetched from the table on each call.
  LanguageSection& messages =
      messages_ ? *messages_ : LanguageTable::Instance().GetSection("Messages");
  return QString::fromStdString(messages.LookupText(key));
}

void CProgressWnd::InitWindow() {
  // The flags live in the ClassState shared by every window of the class, so a cancel confirmed in
  // an earlier window would otherwise make the new job's first report answer CancelCode. BurnIso
  // leaves WorkFinished untouched.
  state_.cancelRequested = 0;
  if (behaviour_.hasWorkFinished) state_.workFinished = 0;
  stage_ = FindControl(QStringLiteral("stage"));
  percent_ = FindControl(QStringLiteral("percent"));
  progress_ = FindControl<ProgressUI>(QStringLiteral("progress"));
  // The tick handler is added only when the layout has "percent" and the behaviour has a waiting
  // format; returning false leaves the notification to other handlers.
  if (percent_ && !behaviour_.waitingFormat.isEmpty()) {
    percent_->AddNotifyHandler([this](Notification& notification) {
      if (notification.type == QString::fromUtf16(notify::kTimer) &&
          notification.wParam == kWaitingTimer) {
        OnWaitingTick();
      }
      return false;
    });
  }
}

void CProgressWnd::OnWindowInit(Notification&) {
  messages_ = &LanguageTable::Instance().GetSection("Messages");
  ApplyLanguage(behaviour_.languageSection);
  // The joinable test keeps a repeated "windowinit" from assigning to a running std::thread, which
  // would call std::terminate.
  if (!worker_.joinable()) worker_ = std::thread(&CProgressWnd::WorkerMain, this);
}

void CProgressWnd::WorkerMain() {
  const bool animated = percent_ && !behaviour_.waitingFormat.isEmpty();
  if (animated) SetTimer(percent_, kWaitingTimer, kWaitingPeriodMs);
  const int result = RunJob();
  // Before the close request: a window ending on it has no job left to stop.
  jobReturned_ = true;
  if (animated) KillTimer(percent_, kWaitingTimer);
  if (behaviour_.hasWorkFinished) state_.workFinished = 1;
  Close(FinishJob(result));
  // Set only after the close request. From here on, WaitForWorker returns at once and StopWorker
  // only joins.
  workerDone_ = true;
  // Wakes a waiting UI thread; the window outlives the worker, which is joined before it goes.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Runs on the UI thread; with no wait in progress it does nothing.
        if (waitLoop_) waitLoop_->quit();
      },
      Qt::QueuedConnection);
}

void CProgressWnd::OnFinalMessage() {
  // The base teardown comes first, then the join, so the job has stopped before RunModal returns.
  CPopUpWnd::OnFinalMessage();
  StopWorker();
}

void CProgressWnd::StopWorker() {
  if (!worker_.joinable()) return;
  // If RunJob has already returned, no cancel is raised; only the worker's close and wake-up
  // remain to finish.
  if (!workerDone_) {
    if (!jobReturned_) {
      // The mutex is recursive, so a StopWorker reached inside the cancel question's nested loop
      // does not deadlock while OnCancelClicked holds the lock on the same thread.
      std::lock_guard lock(state_.progressLock);
      state_.cancelRequested = 1;
    }
    // While the application runs, the window keeps being painted until the worker's next
    // report; once it is quitting no event loop runs any more, and the join waits alone.
    if (!QCoreApplication::closingDown() && thread() == QThread::currentThread()) {
      // Clicks and keys are held back during this wait; the join below then finds the worker
      // finished or about to finish.
      WaitForWorker(false);
    }
  }
  worker_.join();
}

void CProgressWnd::OnWaitingTick() {
  // Example: dots_ goes 2, 3, and so on up to 7; at 7 it resets to 1 and is incremented to 2, so
  // two to seven dots show.
  if (dots_ > 6) dots_ = 1;
  ++dots_;
  QString text = behaviour_.waitingFormat;
  // Every "%s" becomes the dots: "Please wait for a moment %s" with dots_ 3 gives "Please wait for
  // a moment ...".
  text.replace(QStringLiteral("%s"), QString(dots_, QLatin1Char('.')));
  percent_->SetText(text);
}

void CProgressWnd::OnClick(Notification& notification) {
  // A null sender gives an empty name, which matches no cancel control and goes to the base.
  const QString name = notification.sender ? notification.sender->Name() : QString();
  for (const auto& cancel : behaviour_.cancelControls) {
    if (name == cancel) {
      OnCancelClicked();
      return;
    }
  }
  SkinWindow::OnClick(notification);
}

void CProgressWnd::OnSystemClose() {
  // A behaviour without cancel controls ignores the desktop's close.
  if (!behaviour_.cancelControls.empty()) OnCancelClicked();
}

void CProgressWnd::OnCancelClicked() {
  // Clicks during a wait or after the window has ended are dropped, so a second click does
  // nothing.
  if (waiting_ || HasEnded()) return;
  if (behaviour_.disablesCancelWhileAsking) SetCancelControlsEnabled(false);
  std::unique_lock lock(state_.progressLock, std::defer_lock);
  // Without reportsWhileAsking the lock is held across the question, so the worker blocks at its
  // next report until the answer comes.
  if (!behaviour_.reportsWhileAsking) lock.lock();
  // A finished job closes with 1 without asking, but only where the behaviour both keeps
  // WorkFinished and closes when finished.
  if (behaviour_.hasWorkFinished && behaviour_.closesWhenFinished && state_.workFinished) {
    if (lock.owns_lock()) lock.unlock();
    Close(PopupDone);
    return;
  }
  const int answer = ShowMessageBox(
      this, QStringLiteral("xml\\MessageBox_Question.xml"), QString::fromUtf16(kTitleQuestion),
      MessageText(behaviour_.questionKey), behaviour_.questionWidth, kQuestionHeight);
  // Only answer 1 (OK) confirms. No, close, Escape (all 2) and a box that failed to be created (0)
  // let the job go on.
  if (answer != 1) {
    if (lock.owns_lock()) lock.unlock();
    if (behaviour_.disablesCancelWhileAsking) SetCancelControlsEnabled(true);
    return;
  }
  // With reportsWhileAsking the lock is taken only now; the flag set under it makes the next
  // report answer CancelCode.
  if (!lock.owns_lock()) lock.lock();
  state_.cancelRequested = 1;
  lock.unlock();
  // Continue returns with the cancel controls still disabled where the behaviour disabled them;
  // the worker's own close ends the window.
  if (behaviour_.afterYes == ProgressBehaviour::AfterYes::Continue) return;
  // User input stays enabled during this wait; further cancel clicks are dropped because waiting_
  // is set.
  WaitForWorker(true);
  if (behaviour_.afterYes == ProgressBehaviour::AfterYes::WaitThenCancel) Close(PopupCancelled);
}

void CProgressWnd::WaitForWorker(bool userInput) {
  // Returns at once with no worker, a finished worker or a wait already running, so waits never
  // nest.
  if (!worker_.joinable() || workerDone_ || waitLoop_) return;
  waiting_ = true;
  QEventLoop loop;
  waitLoop_ = &loop;
  // The worker may have finished between the test above and now; its wake-up is queued then.
  if (!workerDone_) {
    // ExcludeUserInputEvents defers clicks and keys until the loop ends, while paints and queued
    // calls still run.
    loop.exec(userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  // Cleared before the local loop goes out of scope; the worker's queued call reads it and must
  // not reach a dead loop.
  waitLoop_ = nullptr;
  waiting_ = false;
}

void CProgressWnd::SetCancelControlsEnabled(bool enabled) {
  for (const auto& name : behaviour_.cancelControls) {
    // Controls the layout lacks are skipped.
    if (auto* control = FindControl(name)) control->SetEnabled(enabled);
  }
}

}  // namespace forge::ui
