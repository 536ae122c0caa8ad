// The Byte Backup page in German: every message it shows, the disk rows and the create-image
// window keep their longer texts inside their controls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>

#include "ui/controls/disk_list.h"
#include "ui/main/backup_page_support.h"
#include "ui/main/main_window_fixture.h"
#include "ui/popups/create_image_wnd.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui::test {
namespace {

namespace fs = std::filesystem;

// One mebibyte; every offset and length on the fixture disk below is a multiple of it.
constexpr std::uint64_t kMiB = 1024 * 1024;

// Builds the window with a scripted disk list, a fake save destination and queued file-dialog
// answers, so that every refusal message can be reached from one page.
class GermanBackupTest : public MainWindowTest {
 protected:
  // The window reads disks through source_ from the constructor on, so it must already be set when
  // the test body calls Start().
  GermanBackupTest() { SetDiskSource(&source_); }
  // Clears the window's pointer before source_ is destroyed, so nothing is left pointing at a dead
  // member.
  ~GermanBackupTest() override { SetDiskSource(nullptr); }

  FixtureDiskSource fixture_;
  // Wraps fixture_, so it must be declared after fixture_: members are built in declaration order.
  TestDiskSource source_{fixture_};
  FakeDestination destination_;
  QueuedDialogs dialogs_;
};

TEST_F(GermanBackupTest, MessagesRowsAndTheProgressWindowFit) {
  // A sparse disk: a partition of 4 GiB for the FAT limits, and a small one to copy.
  const fs::path image = folder_ / "sdc.img";
  // Resizing an empty file makes 4200 MiB without writing any data; small ends at 4101 MiB, which
  // leaves 99 MiB unallocated at the end and gives the gap row.
  std::ofstream(image).close();
  fs::resize_file(image, 4200 * kMiB);
  FixtureDisk disk;
  disk.name = "sdc";
  disk.image = image;
  disk.removable = true;
  DiskVolume big;
  big.partitionNumber = 1;
  big.startBytes = kMiB;
  big.lengthBytes = 4096 * kMiB;
  big.fileSystem = "ext4";
  big.label = "Sicherung";
  // Keeps big's file system and label and moves only the number, start and length: 1 + 4096 = 4097
  // MiB, so it starts where big ends.
  DiskVolume small = big;
  small.partitionNumber = 2;
  small.startBytes = 4097 * kMiB;
  small.lengthBytes = 4 * kMiB;
  disk.volumes = {big, small};
  fixture_.SetDisks({disk});
  // Started after SetDisks so that the first listing already holds sdc.
  Start();
  Choose("OptByteBackup");
  auto& list = *Window().FindControl<CDiskListUI>(QStringLiteral("DiskList"));
  ASSERT_EQ(list.RowCount(), 4);  // the disk, two partitions, the gap at the end
  // Row 1 is the first partition; its German device line shows that the page was built in the
  // translated language.
  EXPECT_TRUE(list.RowAt(1)->ToolTip().startsWith(QStringLiteral("Gerät: /dev/sdc1\n")));
  SaveScreenshot(Window(), QStringLiteral("german_byte_backup_page"));
  ExpectTextsFit(Window(), "Byte Backup page");

  // One case yields one message box: the selected row and the destination the fake reports decide
  // which message the page shows.
  struct Case {
    const char* name;
    int row;  // -1: none selected
    bool onSource;
    const char* fileSystem;
    std::uint64_t freeBytes;
    bool denied;
  };
  // The 4 GiB partition is at or over the FAT32 limit and over the FAT one, so the two FAT cases
  // are refused; zero free bytes fails the space check; denied reaches the read refusal.
  const Case cases[] = {
      {"german_byte_backup_no_selection", -1, false, "ext4", 1ull << 40, false},
      {"german_byte_backup_same_partition", 1, true, "ext4", 1ull << 40, false},
      {"german_byte_backup_fat32", 1, false, "FAT32", 1ull << 40, false},
      {"german_byte_backup_fat", 1, false, "FAT", 1ull << 40, false},
      {"german_byte_backup_no_room", 1, false, "ext4", 0, false},
      {"german_byte_backup_permission", 1, false, "ext4", 1ull << 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row of -1 clears the selection, which gives the "select a disk" message before any dialog
    // opens.
    list.SelectRow(c.row);
    destination_.onSource = c.onSource;
    destination_.fileSystem = c.fileSystem;
    destination_.freeBytes = c.freeBytes;
    source_.denyReading = c.denied;
    // Assigned afresh rather than appended, so an answer the no-selection case never used does not
    // queue up behind the next one.
    dialogs_.answers = {QStringList{QString::fromStdString((folder_ / "out.img").string())}};
    bool shown = false;
    // Closing the box with OK ends its modal run, so the Click below returns and shown can be
    // checked.
    ModalWatch watch([&](SkinWindow& box) {
      shown = true;
      SaveScreenshot(box, QString::fromUtf8(c.name));
      ExpectTextsFit(box, c.name);
      Click(box, QStringLiteral("okbtn"));
    });
    Click(Window(), QStringLiteral("BtnCreateDiskImg"));
    EXPECT_TRUE(shown);
  }

  // The window in mid-copy, and the cancel question.
  source_.denyReading = false;
  // Holds the copy after its first piece, so the progress window can be captured partway through.
  source_.gate.Hold(1);
  // Releases the gate before answering yes, so the held copy can run on and see the stop.
  ModalWatch question([&](SkinWindow& box) {
    SaveScreenshot(box, QStringLiteral("german_byte_backup_cancel_question"));
    ExpectTextsFit(box, "cancel question");
    source_.gate.Release();
    Click(box, QStringLiteral("okbtn"));
  });
  // The predicate picks out only the create-image window, so this watch does not take the message
  // boxes.
  ModalWatch progress(
      [](SkinWindow& window) { return dynamic_cast<CCreateImageProcessWnd*>(&window) != nullptr; },
      [&](SkinWindow& window) {
        // Waits until the copy is held, then processes pending events so that the screenshot shows
        // the updated progress.
        ProcessEventsUntil([&] { return source_.gate.Waiting(); });
        QCoreApplication::processEvents();
        SaveScreenshot(window, QStringLiteral("german_byte_backup_progress"));
        ExpectTextsFit(window, "create-image window");
        // Pressing cancel opens the question handled by the watch above.
        Click(window, QStringLiteral("cancelbtn"));
      });
  // Row 2 is the 4 MiB partition, which keeps the copy short.
  list.SelectRow(2);
  dialogs_.answers = {QStringList{QString::fromStdString((folder_ / "small.img").string())}};
  Click(Window(), QStringLiteral("BtnCreateDiskImg"));
  // Even a copy stopped by the yes answer writes and opens its report, so exactly one report is
  // expected.
  EXPECT_EQ(opener_.Opened().size(), 1u) << "the cancelled copy's report";
}

}  // namespace
}  // namespace forge::ui::test
