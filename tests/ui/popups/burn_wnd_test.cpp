// The burn window over the recording layer's double: the writer's steps as a percentage, a
// whole burn, a disc that is not blank, and a cancel whose question does not hold the burn.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "authoring/disc_image_engine.h"
#include "burning/fake_recording_layer.h"
#include "support/test_files.h"
#include "ui/popups/burn_iso_process_wnd.h"
#include "ui/support/ui_test_support.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {
namespace {

using forge::test::FakeDrive;
using forge::test::FakeRecordingLayer;
using test::ModalWatch;
using test::ProcessEventsUntil;

// The expected percentages come from (lastWrittenLba - startLba) * 100 / sectorCount, truncated
// and held to 0..100. For example, "from a later start" gives (2500 - 1000) * 100 / 2000 = 75, and
// "truncated" gives 2 * 100 / 3 = 66. With 2^30 sectors, (2^30 - 1) * 100 does not fit in 32 bits,
// so 99 is reached only if the product is taken wider. Events other than WritingData and Completed
// leave the display unchanged, even with a length.
TEST(BurnPercent, WrittenShareOfTheWritingSteps) {
  // Builds a WritingData event from the start sector, the track length in sectors and the last
  // sector written.
  const auto writing = [](std::int32_t start, std::int32_t count, std::int32_t last) {
    return BurnEvent{WriteAction::WritingData,
                     {.startLba = start, .sectorCount = count, .lastWrittenLba = last}};
  };
  const struct {
    const char* name;
    BurnEvent event;
    std::optional<int> percent;
  } cases[] = {
      {"half way", writing(0, 300000, 150000), 50},
      {"truncated, not rounded", writing(0, 3, 2), 66},
      {"from a later start", writing(1000, 2000, 2500), 75},
      {"a track of 2 TiB in sectors does not overflow", writing(0, 1 << 30, (1 << 30) - 1), 99},
      {"before the start counts as nothing", writing(500, 100, 400), 0},
      {"past the end counts as all", writing(0, 100, 150), 100},
      {"no length: no change", writing(0, 0, 10), std::nullopt},
      {"completion", {WriteAction::Completed, {}}, 100},
      {"validating", {WriteAction::ValidatingMedia, {}}, std::nullopt},
      {"preparing the drive", {WriteAction::InitializingHardware, {}}, std::nullopt},
      {"finalizing", {WriteAction::Finalizing, {.sectorCount = 10}}, std::nullopt},
  };
  // The case name labels any failing expectation, because all cases share one loop.
  for (const auto& c : cases) EXPECT_EQ(BurnPercent(c.event), c.percent) << c.name;
}

// A collection of about 1 MiB, burned onto the blank DVD+R of a fake writer, 16 sectors a step.
class BurnWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1 << 20 bytes of file data is 512 sectors of 2048 bytes, so the burn takes many 16-sector
    // steps.
    forge::test::WriteFile(temp_ / "pick" / "data.bin", std::string(1 << 20, 'd'));
    forge::test::WriteFile(temp_ / "pick" / "notes.txt", "notes");
    SourceItem folder{true, 0, temp_ / "pick"};
    // ASSERT in SetUp ends the test before any window is built on an empty image.
    ASSERT_EQ(engine_.AddItemToImage(folder, nullptr), ResultOk);
    // The address must match the recorderId that MakeWindow passes, or the window finds no such
    // writer.
    drive_ = &layer_.Add({.address = "/dev/sr0",
                          .profiles = forge::test::DvdWriterProfiles(),
                          .currentProfile = 0x1b});
  }

  std::unique_ptr<CBurnISOProcessWnd> MakeWindow() {
    auto window = std::make_unique<CBurnISOProcessWnd>(CBurnISOProcessWnd::Burn{
        .engine = &engine_, .recorderId = "/dev/sr0", .volumeLabel = "20261213"});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros may only be used in functions
    // returning void.
    EXPECT_TRUE(window->CreatePopup(nullptr, 350, 200));
    return window;
  }

  static QString PercentText(SkinWindow& window) { return window.FindControl("percent")->Text(); }
  static int BarValue(SkinWindow& window) {
    return dynamic_cast<ProgressUI*>(window.FindControl("progress"))->Value();
  }

  forge::test::TempFolder temp_;
  DiscImageEngine engine_;
  FakeRecordingLayer layer_;
  FakeDrive* drive_ = nullptr;
};

TEST_F(BurnWindowTest, AWholeBurnEndsAtOneHundredPercentWithResultZero) {
  auto window = MakeWindow();
  // RunModal answers 1 whatever the outcome; the burn's own code is read separately through
  // Result.
  EXPECT_EQ(window->RunModal(), 1);
  EXPECT_EQ(window->Result(), ResultOk);
  EXPECT_EQ(PercentText(*window), "Current progress: 100%");
  EXPECT_EQ(BarValue(*window), 100);
  // More than 1 MiB reaches the disc, because the image carries file-system structures besides the
  // file data.
  EXPECT_GT(layer_.Log("/dev/sr0").written.size(), 1u << 20);
  EXPECT_TRUE(layer_.Log("/dev/sr0").ejected);
}

TEST_F(BurnWindowTest, ADiscThatIsNotBlankEndsTheWindowWithItsCode) {
  // Set before the window exists, so the burn sees the full disc from its first check.
  drive_->status = DiscStatus::Full;
  auto window = MakeWindow();
  EXPECT_EQ(window->RunModal(), 1);
  EXPECT_EQ(window->Result(), ResultMediaNotBlank);
  // No write is started, and the display never leaves 0%.
  EXPECT_EQ(layer_.Log("/dev/sr0").writesStarted, 0);
  EXPECT_EQ(PercentText(*window), "Current progress: 0%");
}

// Holds the fake write at given sector counts until the test lets it go.
class WriteGate {
 public:
  // Runs on the writer's thread. It publishes the held count for Held, wakes any waiter, then
  // blocks until releasedUpTo_ exceeds that count. With ReleaseUpTo(64), HoldAt(64) blocks, since
  // 64 > 64 is false. ReleaseUpTo(256) then lets each step from 64 to 240 pass and blocks again at
  // 256.
  void HoldAt(std::int32_t written) {
    std::unique_lock lock(mutex_);
    held_ = written;
    changed_.notify_all();
    changed_.wait(lock, [&] { return releasedUpTo_ > written; });
    // Back to -1 once let go, so the UI thread's polling sees no held step while the write runs.
    held_ = -1;
  }
  void ReleaseUpTo(std::int32_t sectors) {
    std::lock_guard lock(mutex_);
    releasedUpTo_ = sectors;
    changed_.notify_all();
  }
  std::int32_t Held() const {
    std::lock_guard lock(mutex_);
    return held_;
  }

 private:
  // Mutable so that the const Held can still lock it.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t releasedUpTo_ = 0;
  std::int32_t held_ = -1;
};

// Holds the fake write once 64 sectors are written, and then clicks `control` of the window
// (after `beforeClick`): a cancel while the burn is surely under way. The gate lets it go on.
class CancelWhenHeld {
 public:
  // Steps below kHeldAt never reach the gate, so the write runs freely until it first reports 64
  // or more sectors.
  CancelWhenHeld(FakeDrive& drive, WriteGate& gate, SkinWindow& window, const char* control,
                 std::function<void()> beforeClick = {}) {
    gate.ReleaseUpTo(kHeldAt);
    // The hook runs on the writer's thread and keeps a reference to the gate, so the gate must
    // outlive the burn.
    drive.beforeWritingStep = [&gate](std::int32_t written) {
      if (written >= kHeldAt) gate.HoldAt(written);
    };
    // Polls from the UI thread every 5 ms.
    clicker_.setInterval(5);
    QObject::connect(&clicker_, &QTimer::timeout,
                     [this, &gate, &window, control, beforeClick = std::move(beforeClick)] {
                       if (gate.Held() < kHeldAt) return;
                       // Stopped before clicking, because the click opens a question whose nested
                       // event loop would otherwise fire this timer again.
                       clicker_.stop();
                       // Runs while the write is held, so a screenshot shows a burn under way
                       // rather than one at 0% or 100%.
                       if (beforeClick) beforeClick();
                       test::Click(window, control);
                     });
    clicker_.start();
  }

  // 64 sectors is four steps of 16 sectors.
  static constexpr std::int32_t kHeldAt = 64;

 private:
  QTimer clicker_;
};

TEST_F(BurnWindowTest, TheDisplayMovesWhileTheCancelQuestionIsOpenAndYesStopsTheNextStep) {
  WriteGate gate;
  auto window = MakeWindow();
  CancelWhenHeld cancel(*drive_, gate, *window, "BtnCancel",
                        [&] { test::SaveScreenshot(*window, "burn_window_mid_burn"); });
  bool asked = false;
  ModalWatch watch([&](SkinWindow& box) {
    asked = true;
    EXPECT_FALSE(window->FindControl("BtnCancel")->IsEnabled());
    EXPECT_FALSE(window->FindControl("closebtn")->IsEnabled());
    const QString before = PercentText(*window);
    EXPECT_NE(before, "Current progress: 0%");
    // The burn goes on to 256 sectors while the question waits, and the display follows.
    gate.ReleaseUpTo(256);
    // From 64, the steps 80, 96 and so on up to 240 pass, and the step at 256 is held. This is 64
    // + 12 * 16.
    EXPECT_TRUE(ProcessEventsUntil([&] { return gate.Held() == 256; }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return PercentText(*window) != before; }));
    test::Click(box, "okbtn");
  });
  // The write goes on once the answer has been taken.
  QTimer release;
  // Once the yes has set the cancel flag, the whole gate opens, so the held step returns and the
  // next one sees the cancel.
  release.setInterval(1);
  QObject::connect(&release, &QTimer::timeout, [&] {
    if (CBurnISOProcessWnd::State().cancelRequested) gate.ReleaseUpTo(1 << 30);
  });
  release.start();
  EXPECT_EQ(window->RunModal(), 1);
  // Opens the gate again after RunModal, so the writer is never left blocked on a gate about to go
  // out of scope.
  gate.ReleaseUpTo(1 << 30);
  EXPECT_TRUE(asked);
  EXPECT_EQ(window->Result(), CancelCode);
  const auto& log = layer_.Log("/dev/sr0");
  EXPECT_EQ(log.cancels, 1);
  // The step after the answer was the last: 16 more sectors at most.
  EXPECT_LE(log.written.size(), (256u + 16u) * 2048u);
  EXPECT_FALSE(window->FindControl("BtnCancel")->IsEnabled());
}

TEST_F(BurnWindowTest, NoToTheQuestionLeavesTheBurnUndisturbed) {
  WriteGate gate;
  auto window = MakeWindow();
  // The close button raises the same question as BtnCancel.
  CancelWhenHeld cancel(*drive_, gate, *window, "closebtn");
  ModalWatch watch([&](SkinWindow& box) {
    // cancelbtn is the question's No. Opening the gate fully lets the burn run on to its end.
    test::Click(box, "cancelbtn");
    gate.ReleaseUpTo(1 << 30);
  });
  EXPECT_EQ(window->RunModal(), 1);
  gate.ReleaseUpTo(1 << 30);
  // Both buttons are enabled again after a No, unlike after a yes.
  EXPECT_TRUE(window->FindControl("BtnCancel")->IsEnabled());
  EXPECT_TRUE(window->FindControl("closebtn")->IsEnabled());
  EXPECT_EQ(window->Result(), ResultOk);
  EXPECT_EQ(layer_.Log("/dev/sr0").cancels, 0);
  EXPECT_EQ(PercentText(*window), "Current progress: 100%");
}

}  // namespace
}  // namespace forge::ui
