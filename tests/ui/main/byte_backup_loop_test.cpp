// The Byte Backup page on real loop devices: the window lists an MBR disk with a labelled FAT32
// partition, an ext4 partition and unallocated space; backups started from the page equal what
// dd reads from the same range; a loop device attached or detached while the window is open
// comes and goes through the device events and the page's refresh timers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "imaging/loop_disk.h"
#include "platform/device_monitor.h"
#include "support/run_program.h"
#include "ui/controls/disk_list.h"
#include "ui/main/backup_page_support.h"
#include "ui/main/byte_backup_page.h"
#include "ui/main/main_window_fixture.h"
#include "ui/main/platform_events.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui::test {
namespace {

namespace fs = std::filesystem;
using forge::test::Extent;
using forge::test::kDiskSectors;
using forge::test::kExt;
using forge::test::kFirstGap;
using forge::test::kSector;
using forge::test::LoopDisk;
using forge::test::ReadFile;
using forge::test::ReadWhole;
using forge::test::RunProgram;

// SetUp skips the test when loop devices cannot be used, then writes the disk image, attaches it,
// formats both partitions and opens the window on the page. Formatting comes before Start() so
// that the first listing already sees the file systems and labels.
class ByteBackupLoopTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // A non-empty text is the reason loop devices are unusable here; the test is skipped rather
    // than failed.
    if (const auto obstacle = forge::test::LoopDiskObstacle(); !obstacle.empty()) {
      GTEST_SKIP() << obstacle;
    }
    forge::test::WriteDiskImage(folder_ / "disk.img");
    loop_ = std::make_unique<LoopDisk>(folder_ / "disk.img");
    // Attaching can still fail after the check above; the LoopDisk reports why.
    if (!loop_->problem().empty()) GTEST_SKIP() << loop_->problem();
    // -F 32 forces FAT32 and -n sets the label; both are checked against the row's text and
    // tooltip.
    const auto fat = RunProgram({"mkfs.vfat", "-F", "32", "-n", "FORGEDATA", loop_->Partition(1)});
    ASSERT_EQ(fat.status, 0) << fat.output;
    // -q keeps mkfs quiet, -F forces it onto the partition device and -L sets the label that the
    // ext4 row's tooltip must show.
    const auto ext = RunProgram({"mkfs.ext4", "-q", "-F", "-L", "forge-ext", loop_->Partition(2)});
    ASSERT_EQ(ext.status, 0) << ext.output;
    Start();
    Choose("OptByteBackup");
  }

  // Looked up on each call instead of being cached.
  CDiskListUI& DiskList() { return *Window().FindControl<CDiskListUI>(QStringLiteral("DiskList")); }

  // The row whose tooltip begins with `start`, or -1.
  int RowStartingWith(const QString& start) {
    // Returns the first matching row, scanning from the top.
    for (int i = 0; i < DiskList().RowCount(); ++i) {
      if (DiskList().RowAt(i)->ToolTip().startsWith(start)) return i;
    }
    return -1;
  }
  // The tooltip's first line for a device. The trailing newline stops a prefix match such as
  // "/dev/loop1" from matching "/dev/loop10".
  QString DeviceLine(const std::string& device) {
    return QStringLiteral("Device: ") + QString::fromStdString(device) + QLatin1Char('\n');
  }

  // Held by pointer so that it can be skipped before it exists; destroying a LoopDisk detaches it,
  // as the second test relies on.
  std::unique_ptr<LoopDisk> loop_;
  QueuedDialogs dialogs_;
};

TEST_F(ByteBackupLoopTest, ThePageListsTheDiskAndItsBackupsEqualDd) {
  // The machine's own disks may also be listed, so the rows are found by device and compared with
  // each other rather than with fixed indices.
  const int disk = RowStartingWith(DeviceLine(loop_->device()));
  const int fat = RowStartingWith(DeviceLine(loop_->Partition(1)));
  const int ext = RowStartingWith(DeviceLine(loop_->Partition(2)));
  ASSERT_GE(disk, 0) << "no row for " << loop_->device();
  // The expected order is disk, FAT partition, gap, ext4 partition, so the gap row must be at disk
  // + 2.
  ASSERT_EQ(fat, disk + 1);
  ASSERT_EQ(ext, disk + 3);
  const int gap = disk + 2;
  EXPECT_TRUE(DiskList().RowAt(fat)->Text(0).contains(QStringLiteral("FORGEDATA")));
  EXPECT_TRUE(DiskList().RowAt(fat)->ToolTip().contains(QStringLiteral("File system: FAT32")));
  EXPECT_TRUE(DiskList().RowAt(fat)->ToolTip().contains(QStringLiteral("Label: FORGEDATA")));
  EXPECT_TRUE(DiskList().RowAt(ext)->ToolTip().contains(QStringLiteral("Label: forge-ext")));
  // The gap row names the whole disk's device, not a partition, followed by its sector range in
  // the image.
  EXPECT_EQ(DiskList().RowAt(gap)->ToolTip(),
            DeviceLine(loop_->device()) + QStringLiteral("Unallocated space, sectors 82048 - 99999"));
  SaveScreenshot(Window(), QStringLiteral("byte_backup_loop_device"));

  // Each case selects a row and compares the page's image with what dd reads over the same extent
  // of the loop device.
  const struct {
    const char* what;
    int row;
    Extent extent;
  } cases[] = {
      {"ext4 partition", ext, kExt},
      {"unallocated gap", gap, kFirstGap},
      {"whole disk", disk, {0, kDiskSectors}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path image = folder_ / "backup.img";
    DiskList().SelectRow(c.row);
    // One answer per case, used by the save dialog that the click opens.
    dialogs_.answers.push_back(QStringList{QString::fromStdString(image.string())});
    // Counting reports before the click shows that each backup writes and opens exactly one.
    const auto reports = opener_.Opened().size();
    Click(Window(), QStringLiteral("BtnCreateDiskImg"));
    ASSERT_EQ(opener_.Opened().size(), reports + 1) << "a report was written and opened";
    EXPECT_NE(ReadFile(opener_.Opened().back()).find("class=\"v\">Completed<"), std::string::npos);
    const std::string copied = ReadWhole(image);
    // The image holds extent.count sectors of kSector bytes each.
    EXPECT_EQ(copied.size(), c.extent.count * kSector);
    EXPECT_TRUE(copied == forge::test::ReadWithDd(loop_->device(), c.extent, folder_ / "dd.img"));
  }
}

// The window follows the device manager as the program does: a watcher hands the monitor's
// events to the window, whose timers refresh the list 5 seconds later.
TEST_F(ByteBackupLoopTest, ALoopDeviceAttachedAndDetachedComesAndGoes) {
  // Open fills this with the reason when it fails.
  std::string problem;
  const auto monitor = DeviceMonitor::Open(problem);
  if (!monitor) GTEST_SKIP() << "no device events here: " << problem;
  // Built in place from the monitor and the window; it hands the monitor's events to the window.
  std::optional<DeviceChangeWatcher> watcher;
  watcher.emplace(*monitor, Window());

  // Attached while the window is open, so the row can only come from a device event and a refresh
  // timer.
  forge::test::WriteDiskImage(folder_ / "second.img");
  auto second = std::make_unique<LoopDisk>(folder_ / "second.img");
  if (!second->problem().empty()) GTEST_SKIP() << second->problem();
  const QString line = DeviceLine(second->device());
  // Waits up to 30000 ms, well beyond the 5-second refresh delay.
  EXPECT_TRUE(ProcessEventsUntil([&] { return RowStartingWith(line) >= 0; }, 30000))
      << second->device() << " did not appear";
  const int row = RowStartingWith(line);
  ASSERT_GE(row, 0);
  // The new loop device is listed as a disk row.
  EXPECT_TRUE(DiskList().RowAt(row)->Text(0).contains(QStringLiteral("Physical Disk")));

  // The name is copied first because second is destroyed on the next line.
  const std::string device = second->device();
  second.reset();  // detached
  EXPECT_TRUE(ProcessEventsUntil([&] { return RowStartingWith(line) < 0; }, 30000))
      << device << " did not go";
  // The refresh after the removal takes away only the detached disk's rows.
  EXPECT_GE(RowStartingWith(DeviceLine(loop_->device())), 0) << "the other disk stays";
}

}  // namespace
}  // namespace forge::ui::test
