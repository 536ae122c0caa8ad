// The main window at the large text scales of a laptop (a 1280 x 800 screen at 125 % and 150 %,
// set by ctest through QT_SCALE_FACTOR): the layout is larger than the screen then, and the
// window must still fit the work area with its caption band on the screen, so it can be moved.
#include <gtest/gtest.h>

#include <QScreen>

#include "ui/main/main_window_fixture.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui::test {
namespace {

TEST_F(MainWindowTest, FitsTheWorkAreaAtLargeScalesAndKeepsItsCaptionOnTheScreen) {
  const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
  ASSERT_GT(scale, 1.0) << "run with QT_SCALE_FACTOR";
  Start();
  const QRect work = Window().screen()->availableGeometry();
  // The layout's 1000 x 650 do not fit at these scales.
  ASSERT_LT(work.height(), 650);
  const QRect frame = Window().frameGeometry();
  EXPECT_TRUE(work.contains(frame)) << "window " << ::testing::PrintToString(frame) << " work area "
                                    << ::testing::PrintToString(work);
  EXPECT_EQ(frame.height(), work.height());
  EXPECT_LE(Window().minimumHeight(), work.height());
  // A press on the caption band (over the logo) drags the window.
  EXPECT_EQ(Window().HitTest(QPoint(200, 40)).kind, HitArea::Kind::Caption);
  // The pages still switch, and the window stays inside when shown again.
  Choose("OptCreator");
  Window().ShowWindow(true);
  EXPECT_TRUE(work.contains(Window().frameGeometry()));
}

}  // namespace
}  // namespace forge::ui::test
