// Windows: finding controls, notifications, control timers, close codes from any thread, the
// caption and border rule, dragging, sizing and centring.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "ui/support/ui_test_support.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {
namespace {

using test::ActivePackage;
using test::LayoutWindow;
using test::PackageWith;
using test::ProcessEventsUntil;

// A window with a caption band of 40 pixels holding one control of each kind that matters to
// the caption rule, and a size box of 4 pixels.
constexpr const char* kWindowLayout = R"(
<Window size="300,200" mininfo="200,120" caption="0,0,0,40" sizebox="4,4,4,4">
  <VerticalLayout name="root">
    <HorizontalLayout name="caption" height="40">
      <Label name="title" width="100"/>
      <Button name="button" width="40"/>
      <Option name="option" width="40"/>
      <Text name="text" width="40"/>
      <Edit name="edit" width="40"/>
      <Control/>
    </HorizontalLayout>
    <VerticalLayout name="body">
      <Label name="below" height="40"/>
      <HorizontalLayout name="nested" height="30"><Label name="deep"/></HorizontalLayout>
      <Label name="hidden" height="10" visible="false"/>
    </VerticalLayout>
  </VerticalLayout>
</Window>)";

// Unlike ControlsTest, the window is created but not shown, so HitTest and the centring helpers
// work without a visible window. Tests that need events call ShowWindow themselves.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : active_(PackageWith({{"xml/w.xml", kWindowLayout}})), window_("xml/w.xml") {
    EXPECT_TRUE(window_.Create(nullptr));
  }

  // Returns the named control's centre in window coordinates. The name must exist in the layout.
  QPoint Centre(const char* name) {
    auto* control = window_.FindControl(name);
    return control->mapTo(&window_, control->rect().center());
  }

  std::vector<QString> ReceivedTypes() const {
    std::vector<QString> types;
    for (const auto& notification : window_.received) types.push_back(notification.type);
    return types;
  }

  ActivePackage active_;
  LayoutWindow window_;
};

// Names match case-sensitively ("Deep" finds nothing). The typed form returns null when the
// control is of another kind, as the label "title" is.
TEST_F(WindowTest, FindsControlsByNameAndByPoint) {
  EXPECT_EQ(window_.FindControl("root"), window_.Root());
  EXPECT_EQ(window_.FindControl("deep")->Name(), "deep");
  EXPECT_EQ(window_.FindControl("Deep"), nullptr);
  EXPECT_EQ(window_.FindControl("nothing"), nullptr);
  EXPECT_NE(window_.FindControl<ButtonUI>("button"), nullptr);
  EXPECT_EQ(window_.FindControl<ButtonUI>("title"), nullptr);
  // FindControlAt returns the innermost control under the point, here the label inside "nested".
  EXPECT_EQ(window_.FindControlAt(Centre("deep"))->Name(), "deep");
  EXPECT_EQ(window_.FindControlAt(Centre("button"))->Name(), "button");
  // The edit's own line edit belongs to the edit control.
  EXPECT_EQ(window_.FindControlAt(Centre("edit"))->Name(), "edit");
  // The point (500, 500) lies outside the 300 x 200 window.
  EXPECT_EQ(window_.FindControlAt(QPoint(500, 500)), nullptr);
}

// The band is the top 40 rows (caption="0,0,0,40"). Labels, edits and empty space in it drag the
// window, while buttons, options and texts take the press themselves. At x 280 the point falls in
// the unnamed Control, which fills the band past 100 + 4 × 40 = 260.
TEST_F(WindowTest, CaptionBandDragsExceptOverButtonsOptionsAndTexts) {
  struct Case {
    const char* what;
    QPoint at;
    HitArea::Kind kind;
  };
  const Case cases[] = {
      {"label in the band", Centre("title"), HitArea::Kind::Caption},
      {"empty band", QPoint(280, 20), HitArea::Kind::Caption},
      {"edit in the band", Centre("edit"), HitArea::Kind::Caption},
      {"button in the band", Centre("button"), HitArea::Kind::Client},
      {"option in the band", Centre("option"), HitArea::Kind::Client},
      {"text in the band", Centre("text"), HitArea::Kind::Client},
      {"label below the band", Centre("below"), HitArea::Kind::Client},
      {"last row of the band", QPoint(50, 39), HitArea::Kind::Caption},
      {"first row below it", QPoint(50, 40), HitArea::Kind::Client},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_.HitTest(c.at).kind, c.kind) << c.what;
  }
}

// The size box is 4 pixels wide on each side of the 300 x 200 window. So x 1 is the left edge, x
// 298 is right (296 to 299), y 2 is top and y 197 is bottom (196 to 199). Corners report both
// edges.
TEST_F(WindowTest, SizeBoxResizesUnlessMaximised) {
  struct Case {
    QPoint at;
    Qt::Edges edges;
  };
  for (const Case& c :
       {Case{{1, 100}, Qt::LeftEdge}, Case{{298, 100}, Qt::RightEdge}, Case{{150, 2}, Qt::TopEdge},
        Case{{150, 197}, Qt::BottomEdge}, Case{{299, 199}, Qt::RightEdge | Qt::BottomEdge},
        Case{{0, 0}, Qt::LeftEdge | Qt::TopEdge}}) {
    const HitArea hit = window_.HitTest(c.at);
    EXPECT_EQ(hit.kind, HitArea::Kind::Border) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(hit.edges, c.edges) << c.at.x() << "," << c.at.y();
  }
  window_.showMaximized();
  // Once maximised, the edges no longer resize.
  EXPECT_NE(window_.HitTest({1, 100}).kind, HitArea::Kind::Border);
}

// The press at (10, 10) moves to (40, 30), a shift of (30, 20), so the window goes from (100, 100)
// to (130, 120).
TEST_F(WindowTest, PressInTheCaptionDragsTheWindow) {
  window_.ShowWindow();
  window_.move(100, 100);
  auto* title = window_.FindControl("title");
  QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(title, QPoint(40, 30));
  QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(40, 30));
  EXPECT_EQ(window_.pos(), QPoint(130, 120));
  // A press on a button in the band, or below the band, leaves the window where it is.
  for (const char* name : {"button", "below"}) {
    auto* control = window_.FindControl(name);
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(control, QPoint(35, 25));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(35, 25));
    EXPECT_EQ(window_.pos(), QPoint(130, 120)) << name;
  }
}

// The press at x 298 lies in the right size box, and moving 40 to the right widens 300 to 340.
TEST_F(WindowTest, DraggingTheBorderResizesDownToTheMinimum) {
  window_.ShowWindow();
  window_.setGeometry(50, 50, 300, 200);
  auto* root = window_.Root();
  QTest::mousePress(root, Qt::LeftButton, {}, QPoint(298, 100));
  QTest::mouseMove(root, QPoint(338, 110));
  QTest::mouseRelease(root, Qt::LeftButton, {}, QPoint(338, 110));
  EXPECT_EQ(window_.size(), QSize(340, 200));
  // The press at y 198 is on the bottom edge. Dragging up to y 0 would leave 2 pixels, but mininfo
  // stops the height at 120 while the width stays 340.
  QTest::mousePress(root, Qt::LeftButton, {}, QPoint(150, 198));
  QTest::mouseMove(root, QPoint(150, 0));
  QTest::mouseRelease(root, Qt::LeftButton, {}, QPoint(150, 0));
  EXPECT_EQ(window_.size(), QSize(340, 120));
  // The controls follow the new size.
  EXPECT_EQ(window_.Root()->size(), QSize(340, 120));
}

// The button has two handlers. Both run in the order they were added, and the window still
// receives the click afterwards.
TEST_F(WindowTest, NotificationsReachTheSendersHandlersThenTheWindow) {
  std::vector<QString> order;
  auto* button = window_.FindControl("button");
  button->AddNotifyHandler([&order](Notification& n) {
    order.push_back("first " + n.type);
    return true;  // informational: the window still gets it
  });
  button->AddNotifyHandler([&order](Notification& n) {
    order.push_back("second " + n.type);
    return false;
  });
  window_.ShowWindow();
  // Showing the window makes it send "windowinit", which the test waits for before clicking.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !window_.received.empty(); }));
  test::Click(window_, "button");
  EXPECT_EQ(order, (std::vector<QString>{"first click", "second click"}));
  EXPECT_EQ(ReceivedTypes(), (std::vector<QString>{"windowinit", "click"}));
  const Notification& click = window_.received.back();
  EXPECT_EQ(click.sender, button);
  // The click carries the point where it landed, in window coordinates.
  EXPECT_EQ(click.point, Centre("button"));
  // "windowinit" comes once, from the root, even when the window is shown again.
  EXPECT_EQ(window_.received.front().sender, window_.Root());
  window_.ShowWindow(false);
  window_.ShowWindow(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(ReceivedTypes(), (std::vector<QString>{"windowinit", "click"}));
  // A disabled or hidden button sends nothing.
  button->SetEnabled(false);
  test::Click(window_, "button");
  EXPECT_EQ(window_.received.size(), 2u);
}

// A control timer is set with a control, an identifier and a period in milliseconds. Each tick
// reaches that control's handlers as a "timer" notification whose wParam is the identifier.
TEST_F(WindowTest, ControlTimersTickWithTheirIdentifierUntilKilled) {
  auto* title = window_.FindControl("title");
  auto* deep = window_.FindControl("deep");
  int titleTicks = 0, deepTicks = 0;
  title->AddNotifyHandler([&](Notification& n) {
    if (n.type == u"timer" && n.wParam == 7) ++titleTicks;
    return false;
  });
  deep->AddNotifyHandler([&](Notification& n) {
    if (n.type == u"timer") ++deepTicks;
    return false;
  });
  window_.SetTimer(title, 7, 5);
  // Starting a timer that runs leaves it as it is: no restart with the longer period.
  window_.SetTimer(title, 7, 60000);
  // Timers started from another thread run on the window's thread.
  std::thread([&] {
    window_.SetTimer(deep, 1, 5);
    window_.SetTimer(deep, 2, 5);
  }).join();
  // Timers 1 and 2 both belong to "deep", so its count grows from the two together.
  ASSERT_TRUE(ProcessEventsUntil([&] { return titleTicks >= 3 && deepTicks >= 6; }));
  EXPECT_TRUE(window_.HasTimer(title, 7));
  window_.KillTimer(title, 7);
  // KillTimers stops every timer of "deep" at once, while KillTimer stops a single identifier.
  window_.KillTimers(deep);
  EXPECT_FALSE(window_.HasTimer(title, 7));
  EXPECT_FALSE(window_.HasTimer(deep, 1));
  const int titleBefore = titleTicks, deepBefore = deepTicks;
  // During 40 ms, well over the 5 ms periods, no killed timer may tick.
  QTest::qWait(40);
  EXPECT_EQ(titleTicks, titleBefore);
  EXPECT_EQ(deepTicks, deepBefore);
  // A timer whose control goes away stops with it.
  window_.SetTimer(deep, 3, 5);
  // Timer 3 is still running when the control is deleted.
  delete deep;
  const size_t received = window_.received.size();
  QTest::qWait(30);
  EXPECT_EQ(window_.received.size(), received);
}

// The worker asks to close with 3 and then with 4. RunModal returns 3, the first request, and the
// window ends hidden.
TEST_F(WindowTest, CloseCodeComesFromAnotherThreadAndTheFirstRequestWins) {
  std::thread worker([this] {
    window_.Close(3);
    window_.Close(4);
  });
  EXPECT_EQ(window_.RunModal(), 3);
  worker.join();
  EXPECT_TRUE(window_.HasEnded());
  EXPECT_FALSE(window_.isVisible());
  // Requests after the end change nothing, and a second run answers the same code.
  window_.Close(9);
  QCoreApplication::processEvents();
  // A second RunModal returns the stored code instead of waiting, which shows that the later
  // request for 9 was ignored.
  EXPECT_EQ(window_.RunModal(), 3);
}

// The flag holds four threads back until they can all start together. Each then asks 100 times
// with its own code from 10 to 13. Whichever request wins, RunModal and CloseCode must report the
// same code.
TEST_F(WindowTest, ManyThreadsClosingAtOnceEndTheWindowOnce) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int code = 10; code < 14; ++code) {
    threads.emplace_back([&, code] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 100; ++i) window_.Close(code);
    });
  }
  go = true;
  const int code = window_.RunModal();
  for (auto& thread : threads) thread.join();
  QCoreApplication::processEvents();
  EXPECT_GE(code, 10);
  EXPECT_LE(code, 13);
  EXPECT_EQ(window_.CloseCode(), code);
}

TEST_F(WindowTest, EscapeClosesWithOneByDefault) {
  // The 1 ms timer fires inside RunModal's loop, so the key press arrives while the window runs
  // modally.
  QTimer::singleShot(1, [this] { test::PressKey(window_, Qt::Key_Escape); });
  EXPECT_EQ(window_.RunModal(), 1);
}

// The popup is centred on its owner and then pushed inside the work area. For the first case, the
// centre (960, 520) less half the popup (200, 100) gives (760, 420). Off the right, 1800 is held
// to 1920 − 400 = 1520. Off the bottom, 1100 is held to 1040 − 200 = 840. The small owner gives
// (−50, 25), which becomes (0, 25).
TEST(Centring, CentresOnTheOwnerInsideTheWorkArea) {
  const QRect work(0, 0, 1920, 1040);
  const QSize popup(400, 200);
  struct Case {
    const char* what;
    QRect owner;
    QPoint expected;
  };
  const Case cases[] = {
      {"centred", QRect(460, 220, 1000, 600), QPoint(760, 420)},
      {"owner partly off the left", QRect(-900, 100, 1000, 600), QPoint(0, 300)},
      {"owner partly off the right", QRect(1500, 100, 1000, 600), QPoint(1520, 300)},
      {"owner partly off the top", QRect(300, -580, 1000, 600), QPoint(600, 0)},
      {"owner partly off the bottom", QRect(300, 900, 1000, 600), QPoint(600, 840)},
      {"owner smaller than the popup", QRect(100, 100, 100, 50), QPoint(0, 25)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CenteredPosition(c.owner, popup, work), c.expected) << c.what;
  }
  // A work area that does not start at the origin (a second monitor, a panel at the top).
  EXPECT_EQ(CenteredPosition(QRect(1900, 20, 100, 100), popup, QRect(1920, 32, 1280, 1000)),
            QPoint(1920, 32));
}

TEST(FitOnScreen, AWindowShrinksAndMovesIntoTheWorkAreaOfItsScreen) {
  // A laptop's 1280 x 800 at 150 %, with a panel of 30 at the top.
  const QRect work(0, 30, 853, 503);
  const QSize minimum(1000, 650);
  struct Case {
    const char* what;
    QRect window;
    QSize least;
    QRect expected;
  };
  // The size grows to the least size and shrinks to the work area, and the area wins when both
  // apply. The position then moves the window fully inside. For example, 700 + 400 overruns 853,
  // so x becomes 853 − 400 = 453, and y becomes 533 − 300 = 233.
  const Case cases[] = {
      {"fits already", QRect(100, 100, 400, 300), QSize(300, 150), QRect(100, 100, 400, 300)},
      {"larger than the area, minimum too", QRect(0, 0, 1000, 650), minimum,
       QRect(0, 30, 853, 503)},
      {"taller only", QRect(200, 0, 500, 700), QSize(300, 150), QRect(200, 30, 500, 503)},
      {"fits but hangs off the bottom right", QRect(700, 400, 400, 300), QSize(300, 150),
       QRect(453, 233, 400, 300)},
      {"above the area, its caption out of reach", QRect(100, -200, 400, 300), QSize(300, 150),
       QRect(100, 30, 400, 300)},
      {"smaller than its minimum", QRect(10, 40, 200, 100), QSize(300, 150),
       QRect(10, 40, 300, 150)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitInWorkArea(c.window, c.least, work), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace forge::ui
