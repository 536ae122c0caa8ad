// Work away from the UI thread while it waits: the UI thread goes on with its events (here the
// timer that lets the work finish, as a password prompt's answer would), and the call returns
// once the work is done.
#include <gtest/gtest.h>

#include <QTimer>
#include <future>
#include <thread>

#include "ui/toolkit/ui_thread.h"

namespace forge::ui {
namespace {

TEST(RunWhileUiWaits, TheUiThreadRunsItsEventsUntilTheWorkIsDone) {
  std::promise<void> answered;
  // Fired by the UI thread's loop only: were the work run on the UI thread, or the UI thread
  // blocked while it runs, the work would wait for ever.
  QTimer::singleShot(10, [&answered] { answered.set_value(); });
  std::thread::id workedOn;
  bool done = false;
  RunWhileUiWaits([&] {
    workedOn = std::this_thread::get_id();
    answered.get_future().wait();
    done = true;
  });
  EXPECT_TRUE(done);
  EXPECT_NE(workedOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace forge::ui
