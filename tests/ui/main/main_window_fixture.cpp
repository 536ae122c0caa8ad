/*
 * Provides the input helpers, the seed search and the MainWindowTest fixture's setup, teardown,
 * Start and control lookups. The constructor makes the report folder and installs the recording
 * opener and a quit handler that appends to quitCodes_. The destructor removes both again. Start
 * builds a fresh ReportInfo and CMainWnd, fixes the window's clock at `seconds`, then pumps events
 * until the welcome window has been seen and closed and the main window is visible.
 */
#include "ui/main/main_window_fixture.h"

#include <QTest>
#include <QTreeView>

#include "app/language_table.h"
#include "app/paths.h"
#include "ui/popups/welcome_wnd.h"
#include "ui/support/ui_test_support.h"
#include "ui/toolkit/quit.h"

namespace forge::ui::test {

// The signal is emitted directly instead of sending a mouse press, so `point` is in the view's
// viewport coordinates.
void RightClick(ListUI& list, QPoint point) { emit list.View()->customContextMenuRequested(point); }

void DoubleClickRow(ListUI& list, int row) {
  QTreeView* view = list.View();
  const QRect cell = view->visualRect(view->model()->index(row, 0));
  // The first press of a double click is a click of its own.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Steps the seed up by one until DrawNumber's parity matches `even`. For example, if
// DrawNumber(1400000000) is odd and `even` is true, 1400000001 is tried next.
std::int64_t SeedWithParity(bool even) {
  std::int64_t seed = 1400000000;
  while ((DrawNumber(seed) % 2 == 0) != even) ++seed;
  return seed;
}

MainWindowTest::MainWindowTest() : reportFolder_(folder_ / "Report") {
  std::filesystem::create_directories(reportFolder_);
  SetShellOpener(&opener_);
  SetQuitHandler([this](int code) { quitCodes_.push_back(code); });
}

MainWindowTest::~MainWindowTest() {
  // The window goes first, while the quit handler and opener it was built with are still
  // installed.
  window_.reset();
  SetQuitHandler(nullptr);
  SetShellOpener(nullptr);
}

std::filesystem::path MainWindowTest::PutReport(const std::string& name,
                                                const std::string& contents) {
  const auto path = reportFolder_ / name;
  forge::test::WriteFile(path, contents);
  return path;
}

void MainWindowTest::Start(std::int64_t seconds) {
  // Reset so that a second Start in the same test does not see the flags of the first.
  welcomeShown_ = hiddenWhileWelcome_ = false;
  ReportEnvironment environment;
  environment.reportFolder = reportFolder_;
  environment.programFolder = GetModuleFolder();
  environment.language = &LanguageTable::Instance();
  environment.computer = "test-host";
  environment.user = "tester";
  environment.opener = &opener_;
  reports_ = std::make_unique<ReportInfo>(environment);
  window_ = std::make_unique<CMainWnd>(*reports_);
  window_->SetSecondsClock([seconds] { return seconds; });
  ASSERT_TRUE(window_->Create(nullptr));
  // Registered after Create and before ShowWindow, because the welcome window comes up during the
  // first show. It records whether the main window was hidden at that moment.
  ModalWatch welcome(
      [](SkinWindow& window) { return dynamic_cast<CWelComeWnd*>(&window) != nullptr; },
      [this](SkinWindow& window) {
        welcomeShown_ = true;
        hiddenWhileWelcome_ = !window_->isVisible();
        Click(window, QStringLiteral("BtnOk"));
      });
  window_->CenterWindow();
  if (beforeShow_) beforeShow_(*window_);
  window_->ShowWindow(true);
  ASSERT_TRUE(ProcessEventsUntil([this] { return welcomeShown_ && window_->isVisible(); }));
}

QString MainWindowTest::TextOf(const char* control) const {
  auto* found = window_->FindControl(QString::fromUtf8(control));
  // A missing control yields a marker naming it, so a failed EXPECT_EQ shows the name instead of
  // dereferencing null.
  return found ? found->Text() : QStringLiteral("<missing %1>").arg(control);
}

void MainWindowTest::Choose(const char* option) { Click(*window_, QString::fromUtf8(option)); }

}  // namespace forge::ui::test
