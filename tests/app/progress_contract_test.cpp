// Every engine keeps the one progress contract: it tells its sink about each step, goes on to
// the end while the sink answers 0, and stops at the first other answer, which comes back
// unchanged as its result.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/progress_sink.h"
#include "authoring/disc_image_engine.h"
#include "authoring/iso_file_writer.h"
#include "burning/burn_engine.h"
#include "burning/fake_recording_layer.h"
#include "burning/pattern_image.h"
#include "imaging/byte_backup_engine.h"
#include "imaging/fixture_disk_source.h"
#include "support/test_files.h"

namespace forge {
namespace {

// Answers `answer` to every event and counts them.
template <class Event>
class AnsweringSink final : public ProgressSink<Event> {
 public:
  // Counts each event before answering, so an engine that stops at the first non-zero answer
  // leaves `events` at exactly 1.
  explicit AnsweringSink(ResultCode answer) : answer_(answer) {}
  ResultCode OnProgress(const Event&) override {
    ++events;
    return answer_;
  }
  int events = 0;

 private:
  ResultCode answer_;
};

// Pairs the engine's result with the number of events its sink saw: ZeroGoesOnToTheEnd wants
// ResultOk and more than one event, and the other test wants the sink's own answer and exactly one
// event.
struct Outcome {
  ResultCode result;
  int events;
};

// Each job has several steps, so stopping at the first one shows.
constexpr int kFiles = 4;
// Four files of 100 KiB each, every file filled with its own letter ('a' to 'd').
constexpr std::size_t kFileBytes = 100 * 1024;

void WriteFiles(const std::filesystem::path& folder) {
  for (int i = 0; i < kFiles; ++i) {
    test::WriteFile(folder / ("file" + std::to_string(i) + ".bin"),
                    std::string(kFileBytes, static_cast<char>('a' + i)));
  }
}

Outcome AddFolder(const test::TempFolder& temp, ResultCode answer) {
  WriteFiles(temp / "pick");
  DiscImageEngine engine;
  SourceItem folder{true, 0, (temp / "pick").string()};
  AnsweringSink<SourceItem> sink(answer);
  return {engine.AddItemToImage(folder, &sink), sink.events};
}

// The folder is added with no sink, so the add's own steps are not counted as write progress. A
// failed add returns {-1, 0}, which fails both tests, even the round that answers -1, because 0
// events is not 1.
Outcome WriteIso(const test::TempFolder& temp, ResultCode answer) {
  WriteFiles(temp / "pick");
  DiscImageEngine engine;
  SourceItem folder{true, 0, (temp / "pick").string()};
  if (engine.AddItemToImage(folder, nullptr) != ResultOk) return {-1, 0};
  AnsweringSink<WriteProgress> sink(answer);
  return {WriteIsoFile(engine, temp / "out.iso", &sink, FileSystemChoice::IsoJoliet),
          sink.events};
}

Outcome BackUpDisk(const test::TempFolder& temp, ResultCode answer) {
  // Four chunks give the backup four steps; Run is given kDiskBytes / 512, the disk's length
  // counted in 512-byte units.
  constexpr std::size_t kDiskBytes = 4 * ByteBackupEngine::kChunkBytes;
  test::WriteFile(temp / "sda.img", std::string(kDiskBytes, 'd'));
  FixtureDisk disk;
  disk.name = "sda";
  disk.image = temp / "sda.img";
  FixtureDiskSource source({disk});
  ByteBackupEngine engine(source);
  AnsweringSink<BackupProgress> sink(answer);
  return {engine.Run(0, 0, kDiskBytes / 512, temp / "out.img", &sink), sink.events};
}

Outcome BurnDisc(const test::TempFolder&, ResultCode answer) {
  test::FakeRecordingLayer layer;
  layer.Add({.address = "/dev/sr0", .profiles = test::DvdWriterProfiles(), .currentProfile = 0x1b});
  AnsweringSink<BurnEvent> sink(answer);
  // Ignores the media type and hands the burn engine a pattern image of 100 * 2048 = 204800 bytes
  // to record.
  const auto prepare = [](MediaType, std::unique_ptr<ImageResult>& image) {
    image = std::make_unique<test::PatternResult>(100 * 2048);
    return ResultOk;
  };
  return {BurnImageToDisc({.recorderId = "/dev/sr0"}, prepare, &sink), sink.events};
}

// Each job takes a fresh temp folder and the answer its sink should give, so both tests can run
// every engine the same way.
const struct {
  const char* job;
  std::function<Outcome(const test::TempFolder&, ResultCode)> run;
} kEngines[] = {
    {"adding a folder", AddFolder},
    {"writing an .iso file", WriteIso},
    {"backing up a disk", BackUpDisk},
    {"burning a disc", BurnDisc},
};

TEST(ProgressContract, ZeroGoesOnToTheEnd) {
  for (const auto& engine : kEngines) {
    SCOPED_TRACE(engine.job);
    test::TempFolder temp;
    const Outcome outcome = engine.run(temp, ResultOk);
    EXPECT_EQ(outcome.result, ResultOk);
    EXPECT_GT(outcome.events, 1);
  }
}

// The answers are a cancel code, a positive and a negative number, and an ordinary failure code,
// so any value other than 0 must be passed back unchanged.
TEST(ProgressContract, AnyOtherAnswerStopsAtOnceAndIsTheResult) {
  for (const auto& engine : kEngines) {
    for (const ResultCode answer : {CancelCode, 1, -1, ResultAccessDenied}) {
      SCOPED_TRACE(std::string(engine.job) + ", answer " + std::to_string(answer));
      // A new folder each round keeps files from an earlier round out of this round's count.
      test::TempFolder temp;
      const Outcome outcome = engine.run(temp, answer);
      EXPECT_EQ(outcome.result, answer);
      EXPECT_EQ(outcome.events, 1);
    }
  }
}

}  // namespace
}  // namespace forge
