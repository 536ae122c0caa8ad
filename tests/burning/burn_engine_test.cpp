// The burn over drives as libburn reports them: disc checks, progress events, cancel, eject and
// the result codes a real drive gives.
#include "burning/burn_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "burning/disc_format_data.h"
#include "burning/disc_format_data_event.h"
#include "burning/fake_recording_layer.h"
#include "burning/pattern_image.h"

namespace forge {
namespace {

using test::FakeDrive;
using test::FakeRecordingLayer;
using test::PatternImage;
using test::PatternResult;

// One hundred sectors of 2048 bytes, so every writing event reports a sectorCount of 100 and the
// last written LBA ends at 100.
constexpr std::uint64_t kImageSize = 100 * 2048;

// Records every event and answers as told.
struct EventLog final : BurnProgressSink {
  // Holds every event in the order it arrived, including the one answered with stopAnswer.
  std::vector<BurnEvent> events;
  // Answer `stopAnswer` to the n-th event of this action (counted from 1), 0 to every other;
  // never when 0.
  WriteAction cancelAction = WriteAction::WritingData;
  // With cancelAt 2 and cancelAction WritingData, only the second WritingData event gets
  // stopAnswer; earlier and later ones get ResultOk.
  int cancelAt = 0;
  ResultCode stopAnswer = CancelCode;

  // The event is stored before counting, so the count includes it and equals cancelAt on exactly
  // one event of that action; events of other actions never change the answer.
  ResultCode OnProgress(const BurnEvent& event) override {
    events.push_back(event);
    if (cancelAt > 0 && event.action == cancelAction &&
        std::ranges::count(events, event.action, &BurnEvent::action) == cancelAt) {
      return stopAnswer;
    }
    return ResultOk;
  }
  // Collapses runs of the same action, so V,V,W,W,W,F,C becomes V,W,F,C; an action that comes back
  // after another one appears twice.
  std::vector<WriteAction> Actions() const {
    std::vector<WriteAction> actions;
    for (const auto& event : events) {
      if (actions.empty() || actions.back() != event.action) actions.push_back(event.action);
    }
    return actions;
  }
};

// A burn with a pattern image of `size` bytes.
struct Burn {
  // recorderId must match the address the fake drive is added under; eject and closeMedia are on
  // unless a test turns them off.
  BurnChoices choices{.recorderId = "/dev/sr0", .eject = true, .closeMedia = true};
  std::uint64_t size = kImageSize;
  // Set to the disc type the engine passes to the preparation callback; it stays Unknown if the
  // burn fails before asking for an image.
  MediaType preparedFor = MediaType::Unknown;
  // Any other value makes the callback return that code without producing an image.
  ResultCode preparation = ResultOk;
  // Optional hook that configures the pattern image, for example to inject a read failure, before
  // the engine takes ownership of it.
  std::function<void(PatternImage&)> setUp;

  // The callback captures this, so Burn must outlive the call; `image` is filled only when
  // preparation succeeds.
  ResultCode Run(BurnProgressSink* sink) {
    return BurnImageToDisc(
        choices,
        [this](MediaType discType, std::unique_ptr<ImageResult>& image) {
          preparedFor = discType;
          if (preparation != ResultOk) return preparation;
          auto pattern = std::make_unique<PatternResult>(size);
          // Runs before the move below, while `pattern` still owns the result.
          if (setUp) setUp(pattern->Image());
          image = std::move(pattern);
          return ResultOk;
        },
        sink);
  }
};

// Test 85 shows the engine reports this current profile to the preparation callback as DvdPlusR.
FakeDrive DvdWriterWithBlankDvdPlusR() {
  return {.address = "/dev/sr0", .profiles = test::DvdWriterProfiles(), .currentProfile = 0x1b};
}

TEST(BurnToDisc, WritesTheImageWithProgressInOrder) {
  FakeRecordingLayer layer;
  layer.Add(DvdWriterWithBlankDvdPlusR());
  Burn burn;
  EventLog log;
  ASSERT_EQ(burn.Run(&log), ResultOk);

  EXPECT_EQ(burn.preparedFor, MediaType::DvdPlusR);
  const auto& drive = layer.Log("/dev/sr0");
  EXPECT_EQ(drive.written, PatternImage(kImageSize).Contents());
  EXPECT_TRUE(drive.loadTray);
  EXPECT_TRUE(drive.ejected);
  EXPECT_EQ(drive.releases, 1);
  // closeMedia is set in Burn's defaults, so the disc is not left appendable.
  EXPECT_FALSE(drive.keepAppendable);

  using A = WriteAction;
  EXPECT_EQ(log.Actions(), (std::vector<A>{A::ValidatingMedia, A::InitializingHardware,
                                           A::WritingData, A::Finalizing, A::Completed}));
  // lastWritten starts at -1 so the first writing event, which may report LBA 0, still passes the
  // strictly-greater check; each later event must report a higher LBA than the one before.
  std::int32_t lastWritten = -1;
  for (const auto& [action, p] : log.events) {
    if (action == A::WritingData) {
      EXPECT_GT(p.lastWrittenLba, lastWritten);
      lastWritten = p.lastWrittenLba;
      EXPECT_EQ(p.startLba, 0);
      EXPECT_EQ(p.sectorCount, 100);
      // A sector cannot be written before it has been read from the image.
      EXPECT_LE(p.lastWrittenLba, p.lastReadLba);
      // The buffer figures must add up on every writing event: used plus free equals total.
      EXPECT_EQ(p.totalSystemBuffer, p.usedSystemBuffer + p.freeSystemBuffer);
      EXPECT_GT(p.totalSystemBuffer, 0);
    } else {
      // Only writing carries sectors and buffers; only writing and finalising carry times.
      EXPECT_EQ(p.sectorCount, 0);
      EXPECT_EQ(p.lastWrittenLba, 0);
      EXPECT_EQ(p.totalSystemBuffer, 0);
    }
  }
  // 100 is the sector count, one past the last sector index of 99.
  EXPECT_EQ(lastWritten, 100);
}

// What the drive reports about the disc, and the result of burning onto it.
TEST(BurnToDisc, DiscsThatCannotTakeTheImage) {
  const struct {
    const char* disc;
    DiscStatus status;
    int profile;
    ResultCode result;
  } cases[] = {
      {"written, not closed DVD+R", DiscStatus::Appendable, 0x1b, ResultMediaNotBlank},
      {"closed CD-R", DiscStatus::Full, 0x09, ResultMediaNotBlank},
      {"pressed DVD", DiscStatus::Full, 0x10, ResultMediaNotSupported},
      {"pressed CD", DiscStatus::Full, 0x08, ResultMediaNotSupported},
      {"HD DVD-R", DiscStatus::Unsuitable, 0x51, ResultMediaNotSupported},
      {"no disc", DiscStatus::Empty, 0x00, ResultNoMedia},
      {"disc not ready", DiscStatus::Unready, 0x00, ResultBusy},
  };
  // A fresh layer per case keeps drive logs from carrying over between cases.
  for (const auto& c : cases) {
    FakeRecordingLayer layer;
    auto drive = DvdWriterWithBlankDvdPlusR();
    drive.status = c.status;
    drive.currentProfile = c.profile;
    layer.Add(drive);
    Burn burn;
    EventLog log;
    EXPECT_EQ(burn.Run(&log), c.result) << c.disc;
    EXPECT_EQ(layer.Log("/dev/sr0").writesStarted, 0) << c.disc;
    // The tray opens as asked, so the user can change the disc.
    EXPECT_TRUE(layer.Log("/dev/sr0").ejected) << c.disc;
    // The burn stops during media validation, so no other action is ever reported.
    EXPECT_EQ(log.Actions(), std::vector<WriteAction>{WriteAction::ValidatingMedia}) << c.disc;
  }
}

// What libburn says when a write fails, and the result.
TEST(BurnToDisc, FailedWritesGiveTheirCause) {
  const LayerMessage notRecordable{0x20139, MessageSeverity::Sorry, 0,
                                   "Drive status is closed or not recordable"};
  const LayerMessage noSuitableMedia{0x2013a, MessageSeverity::Fatal, 0,
                                     "No suitable media detected"};
  const LayerMessage unsuitable{0x2011e, MessageSeverity::Sorry, 0,
                                "Unsuitable media detected. Profile 0051h HD DVD-R"};
  const LayerMessage noSpace{0x20148, MessageSeverity::Sorry, 28,
                             "Cannot write desired amount of 32768 bytes."};
  const LayerMessage writeError{0x2014a, MessageSeverity::Failure, 0, "SCSI error on write"};
  const LayerMessage warning{0x20101, MessageSeverity::Warning, 5, "a warning with an errno"};
  // failAfter -1 lets every sector be written, as in the "wrote well" case; 0 and 32 fail before
  // or after that many sectors.
  const struct {
    const char* what;
    ResultCode startResult;
    std::int32_t failAfter;
    std::vector<LayerMessage> messagesOnStart;
    std::vector<LayerMessage> messagesAtEnd;
    ResultCode result;
  } cases[] = {
      {"refused at the start", ResultOk, 0, {notRecordable, noSuitableMedia}, {},
       ResultMediaNotBlank},
      {"no write type for the disc", ResultMediaNotSupported, -1, {unsuitable}, {},
       ResultMediaNotSupported},
      {"medium refused while writing", ResultOk, 32, {}, {unsuitable}, ResultMediaNotSupported},
      {"target full", ResultOk, 32, {}, {noSpace}, ResultDiskFull},
      {"drive error", ResultOk, 32, {}, {writeError}, ResultWriteFault},
      {"ended badly without a word", ResultOk, 32, {}, {warning}, ResultWriteFault},
      {"wrote well but said it failed", ResultOk, -1, {}, {writeError}, ResultWriteFault},
  };
  // The result comes from the layer's messages and not only from the start result: "refused at the
  // start" starts with ResultOk yet maps to ResultMediaNotBlank, and a lone warning still maps to
  // ResultWriteFault.
  for (const auto& c : cases) {
    FakeRecordingLayer layer;
    auto drive = DvdWriterWithBlankDvdPlusR();
    drive.startWriteResult = c.startResult;
    drive.failAfterSectors = c.failAfter;
    drive.messagesOnStart = c.messagesOnStart;
    drive.messagesAtEnd = c.messagesAtEnd;
    layer.Add(drive);
    Burn burn;
    EventLog log;
    EXPECT_EQ(burn.Run(&log), c.result) << c.what;
    EXPECT_TRUE(layer.Log("/dev/sr0").ejected) << c.what;
    // A failed write never reports Completed, even when the drive wrote every sector.
    EXPECT_NE(log.Actions().back(), WriteAction::Completed) << c.what;
  }
}

// 0 goes on (every other test burns that way); any other answer cancels the write, and the burn
// returns it.
TEST(BurnToDisc, ANonZeroAnswerCancelsTheWriteAndBecomesTheResult) {
  // Positive, negative and real error codes are all returned verbatim, not folded into CancelCode.
  for (const ResultCode answer : {CancelCode, 1, -1, ResultAccessDenied}) {
    SCOPED_TRACE(answer);
    FakeRecordingLayer layer;
    layer.Add(DvdWriterWithBlankDvdPlusR());
    Burn burn;
    EventLog log;
    log.cancelAt = 2;  // the second writing event
    log.stopAnswer = answer;
    EXPECT_EQ(burn.Run(&log), answer);

    const auto& drive = layer.Log("/dev/sr0");
    // The running write must be cancelled on the drive exactly once.
    EXPECT_EQ(drive.cancels, 1);
    EXPECT_LT(drive.written.size(), kImageSize);
    EXPECT_TRUE(drive.ejected);
    EXPECT_NE(log.Actions().back(), WriteAction::Completed);
  }
}

// Stopping at the first validation event means the write never starts, yet the tray still opens as
// asked.
TEST(BurnToDisc, CancelBeforeTheWriteStartsWritesNothing) {
  FakeRecordingLayer layer;
  layer.Add(DvdWriterWithBlankDvdPlusR());
  Burn burn;
  EventLog log;
  log.cancelAction = WriteAction::ValidatingMedia;
  log.cancelAt = 1;
  EXPECT_EQ(burn.Run(&log), CancelCode);
  EXPECT_EQ(layer.Log("/dev/sr0").writesStarted, 0);
  EXPECT_TRUE(layer.Log("/dev/sr0").ejected);
}

// Completed is reported after the write has finished, so the stop answer is ignored and the full
// image is on the disc.
TEST(BurnToDisc, CancelAtCompletionComesTooLate) {
  FakeRecordingLayer layer;
  layer.Add(DvdWriterWithBlankDvdPlusR());
  Burn burn;
  EventLog log;
  log.cancelAction = WriteAction::Completed;
  log.cancelAt = 1;
  EXPECT_EQ(burn.Run(&log), ResultOk);
  EXPECT_EQ(layer.Log("/dev/sr0").written.size(), kImageSize);
}

TEST(BurnToDisc, ImageFailures) {
  {
    FakeRecordingLayer layer;
    layer.Add(DvdWriterWithBlankDvdPlusR());
    Burn burn;
    // The image fails at byte offset 40 * 2048, the start of sector 40 of 100, and the burn
    // returns the image's own code.
    burn.setUp = [](PatternImage& image) { image.FailAt(40 * 2048, ResultReadFault); };
    EventLog log;
    EXPECT_EQ(burn.Run(&log), ResultReadFault);
    EXPECT_TRUE(layer.Log("/dev/sr0").ejected);
  }
  {
    // A writer that stopped taking the image early and padded the track must not pass for a
    // burned disc.
    FakeRecordingLayer layer;
    auto drive = DvdWriterWithBlankDvdPlusR();
    drive.readsUpTo = 50;
    layer.Add(drive);
    Burn burn;
    EventLog log;
    // The shortfall is reported as ResultReadFault, the same code a failing image gives.
    EXPECT_EQ(burn.Run(&log), ResultReadFault);
    EXPECT_NE(log.Actions().back(), WriteAction::Completed);
  }
}

// The disc stays appendable only when closeMedia is off and the disc allows it; ejection follows
// the eject choice alone.
TEST(BurnToDisc, CloseMediaAndEjectChoices) {
  const struct {
    bool closeMedia;
    bool discCanStayOpen;
    bool eject;
    bool keptAppendable;
  } cases[] = {
      {true, true, false, false},
      {false, true, true, true},
      {false, false, false, false},  // a disc that cannot stay open is closed anyway
  };
  for (const auto& c : cases) {
    FakeRecordingLayer layer;
    auto drive = DvdWriterWithBlankDvdPlusR();
    drive.canStayAppendable = c.discCanStayOpen;
    layer.Add(drive);
    Burn burn;
    burn.choices.closeMedia = c.closeMedia;
    burn.choices.eject = c.eject;
    EventLog log;
    ASSERT_EQ(burn.Run(&log), ResultOk);
    EXPECT_EQ(layer.Log("/dev/sr0").keepAppendable, c.keptAppendable);
    EXPECT_EQ(layer.Log("/dev/sr0").ejected, c.eject);
  }
}

TEST(BurnToDisc, NothingHappensWithoutRecorderWriterOrImage) {
  {
    FakeRecordingLayer layer;
    // When the drive cannot be grabbed, the burn fails before any event, not even ValidatingMedia.
    layer.Add({.address = "/dev/sr0", .grabFails = true});
    Burn burn;
    EventLog log;
    EXPECT_EQ(burn.Run(&log), ResultInvalidParameter);
    EXPECT_TRUE(log.events.empty());
  }
  {
    // A DVD-ROM drive: grabbed, but there is no writer for it; the tray stays shut.
    FakeRecordingLayer layer;
    // The two profiles match the "pressed DVD" and "pressed CD" cases of the disc table.
    layer.Add({.address = "/dev/sr0", .announcesWriting = false, .profiles = {0x10, 0x08}});
    Burn burn;
    EventLog log;
    EXPECT_EQ(burn.Run(&log), ResultInvalidParameter);
    EXPECT_FALSE(layer.Log("/dev/sr0").ejected);
    // Even a refused drive is released exactly once.
    EXPECT_EQ(layer.Log("/dev/sr0").releases, 1);
  }
  {
    // The image cannot be prepared: its code, no write, no eject.
    FakeRecordingLayer layer;
    layer.Add(DvdWriterWithBlankDvdPlusR());
    Burn burn;
    // The preparation code is returned unchanged; unlike a disc that cannot take the image, this
    // failure leaves the tray shut.
    burn.preparation = ResultServiceUnavailable;
    EventLog log;
    EXPECT_EQ(burn.Run(&log), ResultServiceUnavailable);
    EXPECT_EQ(layer.Log("/dev/sr0").writesStarted, 0);
    EXPECT_FALSE(layer.Log("/dev/sr0").ejected);
  }
}

TEST(BurnToDisc, WithoutProgressForwardingTheBurnFails) {
  FakeRecordingLayer layer;
  layer.Add(DvdWriterWithBlankDvdPlusR());
  Burn burn;
  // A null sink is rejected before writing, though, unlike a failed preparation, the tray is still
  // ejected.
  EXPECT_EQ(burn.Run(nullptr), ResultInvalidParameter);
  EXPECT_EQ(layer.Log("/dev/sr0").writesStarted, 0);
  EXPECT_TRUE(layer.Log("/dev/sr0").ejected);
}

TEST(CDiscFormatDataEvent, ForwardsWhatEachActionCarries) {
  FakeRecordingLayer layer;
  layer.Add(DvdWriterWithBlankDvdPlusR());
  ResultCode error = ResultOk;
  // Grab reports failure through `error`; the result is only used after Initialize succeeds.
  auto recorder = GetRecordingLayer().Grab("/dev/sr0", false, error);
  CDiscFormatData writer;
  ASSERT_TRUE(writer.Initialize(recorder.get(), kClientName));

  EventLog log;
  // Connect returns an owning handle, or an empty one with `error` set when it fails.
  auto sink = CDiscFormatDataEvent::Connect(writer, &log, error);
  ASSERT_TRUE(sink);
  // One sink per writer.
  EXPECT_FALSE(CDiscFormatDataEvent::Connect(writer, &log, error));
  EXPECT_EQ(error, ResultInvalidParameter);

  // Distinct values 1 to 10 show which field each one lands in: three times, then start LBA,
  // sector count, last read, last written and the three buffer figures.
  const BurnProgress full{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Sends the integer actions 0 to 6 through the sink, one event each, all carrying the full
  // progress.
  for (int action = 0; action <= 6; ++action) {
    sink->Update(writer, {static_cast<WriteAction>(action), full});
  }
  ASSERT_EQ(log.events.size(), 7u);
  for (const auto& [action, p] : log.events) {
    // Times pass through only for writing and finalising, sector and buffer figures only for
    // writing; every other field arrives as 0.
    const bool times = action == WriteAction::WritingData || action == WriteAction::Finalizing;
    const bool sectors = action == WriteAction::WritingData;
    EXPECT_EQ(p.elapsedTime, times ? 1 : 0);
    EXPECT_EQ(p.remainingTime, times ? 2 : 0);
    EXPECT_EQ(p.totalTime, times ? 3 : 0);
    EXPECT_EQ(p.startLba, sectors ? 4 : 0);
    EXPECT_EQ(p.sectorCount, sectors ? 5 : 0);
    EXPECT_EQ(p.lastReadLba, sectors ? 6 : 0);
    EXPECT_EQ(p.lastWrittenLba, sectors ? 7 : 0);
    EXPECT_EQ(p.totalSystemBuffer, sectors ? 8 : 0);
    EXPECT_EQ(p.usedSystemBuffer, sectors ? 9 : 0);
    EXPECT_EQ(p.freeSystemBuffer, sectors ? 10 : 0);
  }

  // Disconnected with the sink: a new one can connect.
  sink.reset();
  // Resetting the handle disconnects the sink, so a second Connect on the same writer succeeds.
  EXPECT_TRUE(CDiscFormatDataEvent::Connect(writer, &log, error));
}

}  // namespace
}  // namespace forge
