// The drive inventory, the byte backup and the command-line program on a real loop device: an
// MBR disk with a labelled FAT32 partition, an ext4 partition and unallocated space, compared
// with what dd reads from the same device.
#include "loop_disk.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/byte_backup_engine.h"
#include "imaging/destination_file_system.h"
#include "imaging/drive_inventory.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

using test::Extent;
using test::kDiskSectors;
using test::kExt;
using test::kFat;
using test::kFirstGap;
using test::kLastGap;
using test::kSector;
using test::ReadWhole;
using test::WriteDiskImage;

// (start, count, partition number, file system, label, type) of each record.
using Row = std::tuple<std::int64_t, std::int64_t, int, std::string, std::string, int>;

// Casts the unsigned extent fields to Row's signed widths so expected rows compare directly with
// the DriveInfo fields.
Row MakeRow(Extent extent, int partition, std::string fileSystem, std::string label, int type) {
  return {static_cast<std::int64_t>(extent.start),
          static_cast<std::int64_t>(extent.count),
          partition,
          std::move(fileSystem),
          std::move(label),
          type};
}

class LoopDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips before any file is written when the process is not root or a tool is missing.
    if (const auto obstacle = test::LoopDiskObstacle(); !obstacle.empty()) GTEST_SKIP() << obstacle;
    WriteDiskImage(folder_ / "disk.img");
    loop_ = std::make_unique<test::LoopDisk>(folder_ / "disk.img");
    // An attach failure skips the test, and loop_ still detaches whatever it did attach when the
    // fixture is destroyed.
    if (!loop_->problem().empty()) GTEST_SKIP() << loop_->problem();
    // Partition 1 gets FAT32 labelled FORGEDATA and partition 2 gets ext4 labelled forge-ext; the
    // listing tests expect these labels.
    const auto fat =
        test::RunProgram({"mkfs.vfat", "-F", "32", "-n", "FORGEDATA", loop_->Partition(1)});
    ASSERT_EQ(fat.status, 0) << fat.output;
    const auto ext =
        test::RunProgram({"mkfs.ext4", "-q", "-F", "-L", "forge-ext", loop_->Partition(2)});
    ASSERT_EQ(ext.status, 0) << ext.output;

    // The loop device's disk number comes from the system listing by matching its /dev path. If
    // the device is absent, -1 remains and the assertion below fails.
    std::vector<DiskEntry> disks;
    ASSERT_EQ(SystemDiskSource().ListDisks(disks), ResultOk);
    for (const auto& disk : disks) {
      if (disk.devicePath == loop_->device()) diskNumber_ = disk.number;
    }
    ASSERT_GE(diskNumber_, 0) << loop_->device() << " is not among the listed disks";
  }

  // Builds a fresh inventory on each call, so every call sees mounts made since the last one. Only
  // this disk's records are kept, in the inventory's order.
  std::vector<DriveInfo> Records() const {
    DriveInventory inventory;
    EXPECT_EQ(inventory.Refresh(), 1);
    std::vector<DriveInfo> all;
    inventory.CopyAll(all);
    std::vector<DriveInfo> mine;
    for (const auto& record : all) {
      if (record.diskNumber == diskNumber_) mine.push_back(record);
    }
    return mine;
  }

  // The sectors as dd reads them from the loop device.
  std::string ReadWithDd(Extent extent) const {
    return test::ReadWithDd(loop_->device(), extent, folder_ / "dd.img");
  }

  test::TempFolder folder_;
  std::unique_ptr<test::LoopDisk> loop_;
  std::int32_t diskNumber_ = -1;
};

TEST_F(LoopDiskTest, ListingShowsPartitionsFileSystemsLabelsAndTheGaps) {
  const auto records = Records();
  std::vector<Row> rows;
  for (const auto& r : records) {
    rows.emplace_back(r.startSector, r.sectorCount, r.partitionNumber, r.fileSystem, r.label,
                      r.partitionType);
  }
  // Records come in start-sector order, with the gaps between partitions. Unallocated records have
  // partition number 0, no file system or label, and type 0.
  const std::vector<Row> expected = {
      MakeRow(kFat, 1, "FAT32", "FORGEDATA", 0x0B), MakeRow(kFirstGap, 0, "", "", 0),
      MakeRow(kExt, 2, "ext4", "forge-ext", 0x83), MakeRow(kLastGap, 0, "", "", 0)};
  EXPECT_EQ(rows, expected);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].volumePath, loop_->Partition(1));
  EXPECT_EQ(records[2].volumePath, loop_->Partition(2));
  // Not mounted: counted as full.
  EXPECT_EQ(records[2].freeBytes, 0u);
  EXPECT_EQ(records[2].totalBytes, kExt.count * kSector);

  EXPECT_EQ(IsRemovableDisk(diskNumber_), 0);
  std::uint64_t length = 0;
  EXPECT_EQ(GetDiskLengthBytes(diskNumber_, length), ResultOk);
  EXPECT_EQ(length, kDiskSectors * kSector);
}

TEST_F(LoopDiskTest, BackupsMatchDdAndLeaveTheDiskAlone) {
  // A snapshot of the image file, compared at the end to show that the backups only read the
  // device.
  const auto before = ReadWhole(folder_ / "disk.img");
  const auto records = Records();
  ASSERT_EQ(records.size(), 4u);
  const struct {
    const char* name;
    std::int64_t start;
    std::int64_t count;
    Extent extent;
  } cases[] = {
      {"ext4 partition", records[2].startSector, records[2].sectorCount, kExt},
      {"unallocated gap", records[1].startSector, records[1].sectorCount, kFirstGap},
      {"whole disk", 0, 0, {0, kDiskSectors}},
  };
  // Start 0 with count 0 is expected to copy the whole disk, 196608 sectors. Every case overwrites
  // the same backup.img.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBackupEngine engine;
    const auto image = folder_ / "backup.img";
    ASSERT_EQ(engine.Run(diskNumber_, c.start, c.count, image, nullptr), ResultOk);
    const auto copied = ReadWhole(image);
    EXPECT_EQ(copied.size(), c.extent.count * kSector);
    // Using EXPECT_TRUE on the comparison keeps a mismatch from printing both multi-megabyte
    // strings.
    EXPECT_TRUE(copied == ReadWithDd(c.extent));
  }
  EXPECT_TRUE(ReadWhole(folder_ / "disk.img") == before);
}

TEST_F(LoopDiskTest, MountedPartitionShowsItsMountPointAndSpace) {
  const auto mountPoint = folder_ / "mnt";
  fs::create_directories(mountPoint);
  // Mounting may be refused in this environment, and that skips the test instead of failing it.
  if (::mount(loop_->Partition(2).c_str(), mountPoint.c_str(), "ext4", 0, nullptr) != 0) {
    GTEST_SKIP() << "ext4 cannot be mounted here: " << std::strerror(errno);
  }
  // Unmounts on every way out of the test body, including a failed ASSERT, before the fixture
  // detaches the loop device.
  struct Unmount {
    fs::path where;
    ~Unmount() { ::umount(where.c_str()); }
  } unmount{mountPoint};

  const auto records = Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].mountPoint, mountPoint.string());
  EXPECT_GT(records[2].freeBytes, 0u);
  // The mounted ext4 reports a total below the raw partition length, and used must equal total
  // minus free.
  EXPECT_LT(records[2].totalBytes, kExt.count * kSector);
  EXPECT_EQ(records[2].usedBytes, records[2].totalBytes - records[2].freeBytes);

  // The destination helpers look at the file system that will hold a file not made yet.
  std::string fileSystem;
  EXPECT_EQ(GetDriveFileSystem(mountPoint / "images" / "new.img", fileSystem), ResultOk);
  EXPECT_EQ(fileSystem, "ext4");
  std::uint64_t freeBytes = 0;
  // The path under the mount point does not exist yet, and its free space may not exceed the
  // partition record's free bytes.
  EXPECT_EQ(GetDriveFreeBytes(mountPoint / "images" / "new.img", freeBytes), ResultOk);
  EXPECT_GT(freeBytes, 0u);
  EXPECT_LE(freeBytes, records[2].freeBytes);
}

TEST_F(LoopDiskTest, CommandLineListsAndBacksUpTheDisk) {
  // Runs the program's disk listing and looks anywhere in its output for each partition path, the
  // file system, both labels and the unallocated marker.
  const auto listing = test::RunCli({"disks"});
  ASSERT_EQ(listing.status, 0) << listing.output;
  for (const auto& expected :
       {loop_->Partition(1), std::string("FAT32"), std::string("FORGEDATA"), loop_->Partition(2),
        std::string("forge-ext"), std::string("(unallocated)")}) {
    EXPECT_NE(listing.output.find(expected), std::string::npos) << expected << " in\n"
                                                                << listing.output;
  }

  const auto image = (folder_ / "cli.img").string();
  const struct {
    const char* name;
    std::vector<std::string> range;
    Extent extent;
  } cases[] = {
      {"FAT32 partition",
       {"--start", std::to_string(kFat.start), "--count", std::to_string(kFat.count)},
       kFat},
      {"whole disk", {}, {0, kDiskSectors}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With no range arguments the whole disk is copied, 196608 sectors; the FAT32 case copies
    // 80000 sectors from sector 2048.
    std::vector<std::string> args = {"backup", "--disk", loop_->device(), "-o", image};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const auto run = test::RunCli(args);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Copied " + std::to_string(c.extent.count) + " sectors"),
              std::string::npos)
        << run.output;
    // Before copying, the device the disk stands for, with the file behind the loop device.
    EXPECT_NE(run.output.find(" is " + loop_->device() + ", "), std::string::npos) << run.output;
    // The image file behind the loop device must also appear in the output.
    EXPECT_NE(run.output.find((folder_ / "disk.img").string()), std::string::npos) << run.output;
    EXPECT_TRUE(ReadWhole(image) == ReadWithDd(c.extent));
  }

  // 196000 + 1000 = 197000 sectors is past the disk's 196608, so the program must refuse with
  // status 1.
  const auto beyond = test::RunCli(
      {"backup", "--disk", loop_->device(), "--start", "196000", "--count", "1000", "-o", image});
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.output.find("the range ends after the last sector"), std::string::npos)
      << beyond.output;

  // The unprivileged check needs setpriv; without it the test ends here, with everything above
  // already checked.
  if (!test::HaveProgram("setpriv")) return;
  // Runs the program as user and group 65534 with no supplementary groups, so opening the device
  // is expected to be refused with a read-permission message.
  const auto unprivileged = test::RunProgram(
      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
       (test::BuildProgramFolder() / "image-forge-cli").string(), "backup", "--disk",
       loop_->device(), "-o", (fs::temp_directory_path() / "never-written.img").string()});
  EXPECT_EQ(unprivileged.status, 1) << unprivileged.output;
  EXPECT_NE(unprivileged.output.find("reading " + loop_->device() + " needs read permission"),
            std::string::npos)
      << unprivileged.output;
  // A refused read must leave no output file behind.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "never-written.img"));
}

}  // namespace
}  // namespace forge
