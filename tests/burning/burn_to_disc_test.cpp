// The Burner's whole road: a collection added to the DiscImageEngine, burned by libburn into a
// pseudo-drive file, read back by 7-Zip and compared with the source tree.
#include "burning/burn_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

#include "authoring/disc_image_engine.h"
#include "authoring/image_check.h"
#include "burning/held_reads.h"
#include "support/test_files.h"

namespace forge {
namespace {

using namespace std::chrono_literals;

std::string RandomBytes(std::size_t n) {
  std::mt19937 random(3320);
  std::string bytes(n, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

class BurnToDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto docs = temp_ / "source" / "docs";
    test::WriteFile(docs / "readme.txt", "read me");
    test::WriteFile(docs / "Mixed Case Name.txt", "mixed");
    test::WriteFile(docs / "sub" / "data.bin", RandomBytes(700 * 1024 + 5));
    std::filesystem::create_directories(docs / "empty");
    test::WriteFile(temp_ / "source" / "notes.txt", "a top-level file");

    SourceItem folder{true, 0, docs};
    SourceItem file{false, 16, temp_ / "source" / "notes.txt"};
    ASSERT_EQ(engine_.AddItemToImage(folder, nullptr), ResultOk);
    ASSERT_EQ(engine_.AddItemToImage(file, nullptr), ResultOk);
    for (const auto& [name, contents] : test::ReadTree(docs)) expected_["docs/" + name] = contents;
    expected_["docs"] = "<folder>";
    expected_["notes.txt"] = "a top-level file";
  }

  // A folder with one sparse file of `size` bytes, added to the collection.
  SourceItem AddBulk(std::uintmax_t size) {
    test::WriteFile(temp_ / "bulk" / "bulk.bin", "");
    std::filesystem::resize_file(temp_ / "bulk" / "bulk.bin", size);
    SourceItem bulk{true, 0, temp_ / "bulk"};
    EXPECT_EQ(engine_.AddItemToImage(bulk, nullptr), ResultOk);
    return bulk;
  }

  // Burns the collection into `disc`, keeping every event; `onEvent` sees each one first.
  ResultCode Burn(FileSystemChoice fileSystem, const std::string& label,
                  const std::filesystem::path& disc, int cancelAtWritingEvent = 0,
                  const std::function<void(const BurnEvent&)>& onEvent = {}) {
    events_.clear();
    int writingEvents = 0;
    ProgressFunction<BurnEvent> sink([&](const BurnEvent& event) {
      if (onEvent) onEvent(event);
      events_.push_back(event);
      if (event.action == WriteAction::WritingData) ++writingEvents;
      return writingEvents > 0 && writingEvents == cancelAtWritingEvent ? CancelCode : ResultOk;
    });
    return BurnToDisc(engine_, fileSystem, label, "stdio:" + disc.string(), /*eject=*/true,
                      /*closeMedia=*/true, &sink);
  }

  test::TreeContents ReadBack(const std::filesystem::path& disc) {
    const auto folder = temp_ / ("read-" + disc.filename().string());
    const auto run = test::RunProgram({"7zz", "x", "-y", disc.string(), "-o" + folder.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    return test::ReadTree(folder);
  }

  std::string VolumeLabel(const std::filesystem::path& disc) {
    auto run = test::RunProgram({"blkid", "-p", "-s", "LABEL", "-o", "value", disc.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    while (!run.output.empty() && run.output.back() == '\n') run.output.pop_back();
    return run.output;
  }

  test::TempFolder temp_;
  DiscImageEngine engine_;
  test::TreeContents expected_;
  std::vector<BurnEvent> events_;
};

TEST_F(BurnToDiscTest, EachFileSystemReadsBackAsTheSourceTreeWithItsLabel) {
  FORGE_REQUIRE_PROGRAM("7zz");
  FORGE_REQUIRE_PROGRAM("blkid");
  const struct {
    FileSystemChoice fileSystem;
    const char* type;
    const char* label;  // as the file system keeps "Burned 2014"
  } cases[] = {
      {FileSystemChoice::IsoJoliet, "iso9660", "Burned 2014"},
      {FileSystemChoice::Iso9660, "iso9660", "BURNED_2014"},
      {FileSystemChoice::Udf, "udf", "Burned 2014"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto disc = temp_ / ("disc" + std::to_string(static_cast<int>(c.fileSystem)) + ".img");
    ASSERT_EQ(Burn(c.fileSystem, "Burned 2014", disc), ResultOk);
    EXPECT_EQ(ReadBack(disc), expected_);
    EXPECT_EQ(VolumeLabel(disc), c.label);
    const auto type = test::RunProgram({"blkid", "-p", "-s", "TYPE", "-o", "value", disc.string()});
    EXPECT_EQ(type.output, std::string(c.type) + "\n");
  }
}

TEST_F(BurnToDiscTest, ProgressRisesAndEndsWithCompletion) {
  AddBulk(128 << 20);
  // The burn reads its image 32 MiB further at each writing step and waits there, so it takes
  // one step per 32 MiB however fast the disc is.
  constexpr std::int32_t kSectorsPerStep = (32 << 20) / 2048;
  test::HeldReads reads;
  std::uint64_t letThrough = 0;
  const auto disc = temp_ / "disc.img";
  ASSERT_EQ(Burn(FileSystemChoice::IsoJoliet, "progress", disc, 0,
                 [&](const BurnEvent& event) {
                   if (event.action != WriteAction::WritingData) return;
                   letThrough += kSectorsPerStep * 2048;
                   reads.LetThrough(letThrough);
                 }),
            ResultOk);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front().action, WriteAction::ValidatingMedia);
  EXPECT_EQ(events_.back().action, WriteAction::Completed);
  const auto sectors = static_cast<std::int32_t>(std::filesystem::file_size(disc) / 2048);
  int previous = -1;
  std::int32_t lastWritten = -1;
  int writingSteps = 0;
  for (const auto& [action, progress] : events_) {
    EXPECT_GE(static_cast<int>(action), previous) << "actions out of order";
    previous = static_cast<int>(action);
    if (action != WriteAction::WritingData) continue;
    EXPECT_EQ(progress.sectorCount, sectors);
    EXPECT_GT(progress.lastWrittenLba, lastWritten);
    // Not past what the earlier steps let through.
    EXPECT_LE(progress.lastWrittenLba - progress.startLba, writingSteps * kSectorsPerStep);
    lastWritten = progress.lastWrittenLba;
    ++writingSteps;
  }
  EXPECT_GE(writingSteps, (sectors + kSectorsPerStep - 1) / kSectorsPerStep);
}

TEST_F(BurnToDiscTest, CancelledByTheHandler) {
  const SourceItem bulk = AddBulk(256 << 20);
  test::HeldReads reads;  // nothing of the image is let through: the cancel lets the burn go

  const auto disc = temp_ / "cancelled.img";
  EXPECT_EQ(Burn(FileSystemChoice::IsoJoliet, "cancel", disc, /*cancelAtWritingEvent=*/1),
            CancelCode);
  EXPECT_NE(events_.back().action, WriteAction::Completed);
  EXPECT_LT(std::filesystem::file_size(disc), 256u << 20);

  // The burn let go of its image: the Creator can change the collection again.
  EXPECT_EQ(engine_.RemoveItemFromImage(bulk), ResultOk);
}

// A source rewritten in place while it is burned, keeping its size, fails the burn instead of
// putting its old beginning and new end on the disc.
TEST_F(BurnToDiscTest, ASourceRewrittenDuringTheBurnFailsIt) {
  // Rewritten once 8 MiB have reached the disc, the burn held at 16 MiB until then: the image
  // has been read past its metadata and the small files into this file, and not much further
  // (the read-ahead between the image and the disc is a few MiB), so the file is open and far
  // from its end.
  constexpr std::int32_t kRewriteAfterSectors = 4096;
  test::HeldReads reads;
  AddBulk(256 << 20);
  const auto bulk = temp_ / "bulk" / "bulk.bin";
  // Written long ago: a rewrite in the same tick of the file system's clock leaves no trace.
  std::filesystem::last_write_time(bulk, std::filesystem::last_write_time(bulk) - 1h);
  for (const FileSystemChoice fileSystem :
       {FileSystemChoice::IsoJoliet, FileSystemChoice::Iso9660, FileSystemChoice::Udf}) {
    SCOPED_TRACE(static_cast<int>(fileSystem));
    const auto disc = temp_ / ("torn" + std::to_string(static_cast<int>(fileSystem)) + ".img");
    bool rewritten = false;
    reads.LetThrough(16 << 20);
    ProgressFunction<BurnEvent> sink([&](const BurnEvent& event) {
      if (event.action == WriteAction::WritingData && !rewritten &&
          event.progress.lastWrittenLba - event.progress.startLba >= kRewriteAfterSectors) {
        rewritten = true;
        test::RewriteInPlace(bulk, 0, "new beginning");
        test::RewriteInPlace(bulk, (256 << 20) - 7, "new end");
        reads.Open();
      }
      return ResultOk;
    });
    EXPECT_EQ(BurnToDisc(engine_, fileSystem, "torn", "stdio:" + disc.string(), true, true, &sink),
              ResultFileChanged);
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(engine_.Image()->LastFailedSource(), bulk);
    std::filesystem::last_write_time(bulk, std::filesystem::last_write_time(bulk) - 1h);
  }
}

TEST_F(BurnToDiscTest, WithoutTheImageServiceNothingIsWritten) {
  DiscImageEngine withoutService(nullptr);
  const auto disc = temp_ / "none.img";
  ProgressFunction<BurnEvent> goOn([](const BurnEvent&) { return ResultOk; });
  EXPECT_EQ(BurnToDisc(withoutService, FileSystemChoice::IsoJoliet, "x", "stdio:" + disc.string(),
                       false, true, &goOn),
            ResultServiceUnavailable);
  EXPECT_FALSE(std::filesystem::exists(disc));
}

}  // namespace
}  // namespace forge
