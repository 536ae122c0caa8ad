// The byte backup on disks described by a table (read failures, cancel, full output, clock).
#include "imaging/byte_backup_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "imaging/fixture_disk_source.h"
#include "support/test_files.h"

namespace forge {
namespace {

constexpr std::uint64_t kChunk = ByteBackupEngine::kChunkBytes;

// Bytes that differ from sector to sector, so a misplaced sector shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // i >> 9 changes every 512 bytes, so the same offset in neighbouring sectors differs: byte 0
    // is 0x00, byte 512 is 0x01.
    bytes[i] = static_cast<char>((i ^ (i >> 9) ^ (i >> 17)) & 0xFF);
  }
  return bytes;
}

class RecordingSink final : public BackupProgressSink {
 public:
  // With no stopAtCall the sink never answers anything but ResultOk.
  explicit RecordingSink(std::optional<std::size_t> stopAtCall = {}, ResultCode answer = CancelCode)
      : stopAtCall_(stopAtCall), answer_(answer) {}

  ResultCode OnProgress(const BackupProgress& step) override {
    reports.push_back(step);
    // The size is read after the push, so it counts calls from 1: a stopAtCall of 2 answers on the
    // second report.
    return stopAtCall_ && reports.size() == *stopAtCall_ ? answer_ : ResultOk;
  }

  std::vector<BackupProgress> reports;

 private:
  std::optional<std::size_t> stopAtCall_;
  ResultCode answer_;
};

class ByteBackupEngineTest : public ::testing::Test {
 protected:
  // One disk "sda" (number 0) of `size` patterned bytes.
  FixtureDisk MakeDisk(std::size_t size, std::uint32_t sectorSize = 512) {
    // Each call rewrites sda.img and content_, the bytes the image is checked against.
    content_ = Pattern(size);
    test::WriteFile(folder_ / "sda.img", content_);
    FixtureDisk disk;
    disk.name = "sda";
    disk.image = folder_ / "sda.img";
    disk.bytesPerSector = sectorSize;
    return disk;
  }

  // The output image; the tests do not create it beforehand unless they write it on purpose.
  std::filesystem::path Image() const { return folder_ / "out.img"; }

  test::TempFolder folder_;
  std::string content_;
};

TEST_F(ByteBackupEngineTest, CopiesTheRangeByteForByteReportingEveryPiece) {
  const struct {
    const char* name;
    std::size_t diskBytes;
    std::uint32_t sectorSize;
    std::int64_t start;
    std::int64_t count;  // 0: the whole disk
    std::size_t pieces;
  } cases[] = {
      {"whole disk", 8 * kChunk, 512, 0, 0, 8},
      {"range ending in a shorter piece", 8 * kChunk, 512, 3, 300, 3},
      {"one sector", 8 * kChunk, 512, 1000, 1, 1},
      {"4096-byte sectors", 4 * kChunk + 8192, 4096, 0, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureDiskSource source({MakeDisk(c.diskBytes, c.sectorSize)});
    ByteBackupEngine engine(source);
    RecordingSink sink;
    ASSERT_EQ(engine.Run(0, c.start, c.count, Image(), &sink), ResultOk);

    // A count of 0 means every sector of the disk: 8 * kChunk / 512 for the first case.
    const std::uint64_t sectors = c.count != 0 ? c.count : c.diskBytes / c.sectorSize;
    EXPECT_EQ(engine.sectorSize(), static_cast<std::int32_t>(c.sectorSize));
    // The image must be exactly the range, from start * sectorSize for sectors * sectorSize bytes.
    EXPECT_EQ(test::ReadFile(Image()),
              content_.substr(c.start * c.sectorSize, sectors * c.sectorSize));
    ASSERT_EQ(sink.reports.size(), c.pieces);
    std::uint64_t previous = 0;
    for (const auto& report : sink.reports) {
      // sectorsDone strictly rises from report to report.
      EXPECT_GT(report.sectorsDone, previous);
      EXPECT_EQ(report.sectorsTotal, sectors);
      // Percent is rounded down: after the range case's first 64 KiB piece, 128 of 300 sectors
      // give 42.
      EXPECT_EQ(report.percent, static_cast<std::int32_t>(report.sectorsDone * 100 / sectors));
      previous = report.sectorsDone;
    }
    // The last report must reach 100 percent with every sector done. The range case has 300
    // sectors, 153600 bytes: two full pieces and a shorter third.
    EXPECT_EQ(sink.reports.back().percent, 100);
    EXPECT_EQ(sink.reports.back().sectorsDone, sectors);
  }
}

TEST_F(ByteBackupEngineTest, WholeDiskWithoutALengthCopiesTheGeometrysWholeCylinders) {
  // 4 tracks of 8 sectors: 32-sector cylinders; 3 cylinders and 5 sectors.
  auto disk = MakeDisk((3 * 32 + 5) * 512);
  // The geometry makes cylinders of 4 * 8 = 32 sectors, and the disk holds 101 sectors.
  disk.tracksPerCylinder = 4;
  disk.sectorsPerTrack = 8;
  // Without a length, the disk size comes from whole cylinders: 96 sectors, 49152 bytes, with the
  // trailing 5 sectors left out.
  disk.lengthFails = true;
  FixtureDiskSource source({disk});
  ByteBackupEngine engine(source);
  // A null sink is accepted; the copy runs without reports.
  ASSERT_EQ(engine.Run(0, 0, 0, Image(), nullptr), ResultOk);
  EXPECT_EQ(test::ReadFile(Image()), content_.substr(0, 3 * 32 * 512));
}

TEST_F(ByteBackupEngineTest, ReadFailureStopsAfterTheLastGoodPiece) {
  const struct {
    const char* name;
    std::uint64_t failAt;
    std::size_t goodPieces;
  } cases[] = {
      {"inside a piece", 3 * kChunk + 1000, 3},
      {"at a piece's first byte", 2 * kChunk, 2},
      {"at the disk's first byte", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto disk = MakeDisk(8 * kChunk);
    // The read fails at this byte offset. Its piece is neither written nor reported: 3 * kChunk +
    // 1000 lies in the fourth piece, so three remain.
    disk.failReadAt = c.failAt;
    FixtureDiskSource source({disk});
    ByteBackupEngine engine(source);
    RecordingSink sink;
    // The image keeps only whole pieces that were read in full, and there is one report for each.
    EXPECT_EQ(engine.Run(0, 0, 0, Image(), &sink), ResultReadFault);
    EXPECT_EQ(test::ReadFile(Image()), content_.substr(0, c.goodPieces * kChunk));
    EXPECT_EQ(sink.reports.size(), c.goodPieces);
  }
}

TEST_F(ByteBackupEngineTest, SinksAnswerStopsTheCopyAndKeepsThePartialImage) {
  // Whatever the sink answers, CancelCode or an arbitrary 77, becomes Run's result.
  for (const ResultCode answer : {CancelCode, ResultCode{77}}) {
    SCOPED_TRACE(answer);
    FixtureDiskSource source({MakeDisk(8 * kChunk)});
    ByteBackupEngine engine(source);
    // The second report is answered, so the piece it reports is already in the image and nothing
    // after it is written.
    RecordingSink sink(2, answer);
    EXPECT_EQ(engine.Run(0, 0, 0, Image(), &sink), answer);
    EXPECT_EQ(sink.reports.size(), 2u);
    EXPECT_EQ(test::ReadFile(Image()), content_.substr(0, 2 * kChunk));
  }
}

TEST_F(ByteBackupEngineTest, FullOutputDeviceGivesDiskFull) {
  // Writes to /dev/full fail with no space left. The test is skipped where the device does not
  // exist.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  FixtureDiskSource source({MakeDisk(2 * kChunk)});
  ByteBackupEngine engine(source);
  RecordingSink sink;
  EXPECT_EQ(engine.Run(0, 0, 0, "/dev/full", &sink), ResultDiskFull);
  // The write of the first piece fails before that piece is reported, so no report is made.
  EXPECT_TRUE(sink.reports.empty());
}

TEST_F(ByteBackupEngineTest, AnOlderLongerImageIsCutToWhatThisCopyWrote) {
  const struct {
    const char* name;
    std::optional<std::uint64_t> failAt;
    ResultCode result;
    std::size_t pieces;
  } cases[] = {
      {"complete copy", std::nullopt, ResultOk, 2},
      {"failed copy", kChunk + 5, ResultReadFault, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto disk = MakeDisk(2 * kChunk);
    disk.failReadAt = c.failAt;
    // A leftover image of 16 pieces of 'x', longer than anything this copy writes.
    test::WriteFile(Image(), std::string(16 * kChunk, 'x'));
    FixtureDiskSource source({disk});
    ByteBackupEngine engine(source);
    EXPECT_EQ(engine.Run(0, 0, 0, Image(), nullptr), c.result);
    // Both when the copy completes and when it fails, the file is cut to the pieces this run
    // wrote, with no 'x' left after them.
    EXPECT_EQ(test::ReadFile(Image()), content_.substr(0, c.pieces * kChunk));
  }
}

TEST_F(ByteBackupEngineTest, BadRequestsWriteNothing) {
  FixtureDiskSource source({MakeDisk(2 * kChunk)});
  const struct {
    const char* name;
    std::int32_t disk;
    std::int64_t start;
    std::int64_t count;
    std::filesystem::path image;
    ResultCode result;
  } cases[] = {
      {"no such disk", 5, 0, 0, Image(), ResultFileNotFound},
      {"negative start", 0, -1, 10, Image(), ResultInvalidParameter},
      {"negative count", 0, 0, -10, Image(), ResultInvalidParameter},
      {"image is the disk itself", 0, 0, 0, folder_ / "sda.img", ResultInvalidParameter},
      {"image is the disk, by another name", 0, 0, 0, folder_ / "." / "sda.img",
       ResultInvalidParameter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBackupEngine engine(source);
    RecordingSink sink;
    // Every bad request fails before anything is written or reported. The "another name" case
    // shows that the same file reached through a different path is also refused.
    EXPECT_EQ(engine.Run(c.disk, c.start, c.count, c.image, &sink), c.result);
    EXPECT_TRUE(sink.reports.empty());
    EXPECT_FALSE(std::filesystem::exists(Image()));
    // The disk file itself must be left byte for byte as it was.
    EXPECT_EQ(test::ReadFile(folder_ / "sda.img"), content_);
  }
}

TEST_F(ByteBackupEngineTest, TimeLeftIsEstimatedEveryFiveSecondsFromTheAverageSpeed) {
  // The clock reads 0 at the start and one second more at every later reading: one 64 KiB
  // piece per second.
  std::int64_t now = -1000;
  // The first reading gives 0, and each later reading adds 1000 ms.
  ByteBackupEngine::MillisecondClock clock = [&now] { return now += 1000; };
  FixtureDiskSource source({MakeDisk(20 * kChunk)});
  ByteBackupEngine engine(source, clock);
  RecordingSink sink;
  ASSERT_EQ(engine.Run(0, 0, 0, Image(), &sink), ResultOk);

  // The estimate starts at the fifth report and is refreshed every five: 5 pieces in 5 s leave 15
  // pieces, so 15 s. It holds at that value until the tenth report, which gives 10, and the
  // twentieth gives 0. The first four reports give -1.
  const std::vector<std::int32_t> expected = {-1, -1, -1, -1, 15, 15, 15, 15, 15, 10,
                                              10, 10, 10, 10, 5,  5,  5,  5,  5,  0};
  std::vector<std::int32_t> seen;
  for (const auto& report : sink.reports) seen.push_back(report.secondsLeft);
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace forge
