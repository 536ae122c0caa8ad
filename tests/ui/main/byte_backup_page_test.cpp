// The Byte Backup page on the real window with fixture disks: the rows, opening and closing,
// device changes, every message, the copy with its report, and cancelling it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "app/formatting.h"
#include "imaging/linux_disk_source.h"
#include "ui/controls/disk_list.h"
#include "ui/main/backup_page_support.h"
#include "ui/main/byte_backup_page.h"
#include "ui/main/main_window_fixture.h"
#include "ui/popups/create_image_wnd.h"
#include "ui/popups/message_box.h"
#include "ui/support/ui_test_support.h"
#include "support/recording_device_opener.h"

namespace forge::ui::test {
namespace {

namespace fs = std::filesystem;
using forge::test::ReadFile;

// One mebibyte; the fixture disks and their partitions are sized in it.
constexpr std::uint64_t kMiB = 1024 * 1024;

// Bytes that differ from sector to sector, so a range copied from the wrong place shows.
void WritePatternFile(const fs::path& path, std::uint64_t size) {
  std::string bytes(size, '\0');
  for (std::uint64_t i = 0; i < size; ++i) {
    // The sector index i / 512 shifts every sector's bytes. For example, byte 513 gives 1 * 31 +
    // 513 % 251 = 31 + 11 = 42.
    bytes[i] = static_cast<char>((i / 512) * 31 + i % 251);
  }
  // Binary mode writes the bytes unchanged; the temporary stream closes at the end of the
  // statement.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

// Reads the whole file and keeps [offset, offset + length); substr shortens the result if the
// range runs past the end.
std::string Slice(const fs::path& path, std::uint64_t offset, std::uint64_t length) {
  return ReadFile(path).substr(offset, length);
}

// Label and mount point default to empty; space stays unknown unless the caller sets it, as Sda()
// does for the FAT32 partition.
DiskVolume Volume(int number, std::uint64_t start, std::uint64_t length, std::string fileSystem,
                  std::string label = {}, std::string mountPoint = {}) {
  DiskVolume volume;
  volume.partitionNumber = number;
  volume.startBytes = start;
  volume.lengthBytes = length;
  volume.tableType = 0x83;
  volume.fileSystem = std::move(fileSystem);
  volume.label = std::move(label);
  volume.mountPoint = std::move(mountPoint);
  return volume;
}

FixtureDisk Disk(std::string name, fs::path image, bool removable = false) {
  FixtureDisk disk;
  disk.name = std::move(name);
  disk.image = std::move(image);
  disk.removable = removable;
  return disk;
}

// Drops every brace run, each one ending at its first "}". For example, "{i physical_drive.png 1
// 0}Physical Disk 1" becomes "Physical Disk 1".
QString Plain(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}"))); }

// Writes the two pattern images when constructed: sda at 24 MiB and sdb at 4 MiB. Each test picks
// its disk layout through StartOnPage.
class BytePageTest : public MainWindowTest {
 protected:
  BytePageTest() {
    SetDiskSource(&source_);
    WritePatternFile(folder_ / "sda.img", 24 * kMiB);
    WritePatternFile(folder_ / "sdb.img", 4 * kMiB);
  }
  ~BytePageTest() override { SetDiskSource(nullptr); }

  // sda: a FAT32 partition with a label, mounted; an ext4 partition; a gap to the end.
  FixtureDisk Sda() const {
    FixtureDisk disk = Disk("sda", folder_ / "sda.img");
    auto fat = Volume(1, 1 * kMiB, 4 * kMiB, "FAT32", "DATA", "/media/data");
    fat.spaceKnown = true;
    fat.totalBytes = 4 * kMiB;
    fat.freeBytes = 3 * kMiB;
    disk.volumes = {fat, Volume(2, 5 * kMiB, 2 * kMiB, "ext4")};
    return disk;
  }
  // sdb: a removable disk without partitions.
  FixtureDisk Sdb() const {
    return Disk("sdb", folder_ / "sdb.img", true);
  }

  // The disks are set before Start() so that the first listing uses them.
  void StartOnPage(std::vector<FixtureDisk> disks) {
    fixture_.SetDisks(std::move(disks));
    Start();
    Choose("OptByteBackup");
  }
  void StartOnPage() { StartOnPage({Sda(), Sdb()}); }

  CDiskListUI& DiskList() { return *Window().FindControl<CDiskListUI>(QStringLiteral("DiskList")); }
  CByteBackupPage& Page() { return Window().ByteBackupPage(); }
  // Row texts with markup removed, in list order.
  std::vector<QString> FirstColumn() {
    std::vector<QString> texts;
    for (int i = 0; i < DiskList().RowCount(); ++i) texts.push_back(Plain(DiskList().RowAt(i)->Text(0)));
    return texts;
  }
  // Fires a refresh timer as the window's timer does.
  void FireTimer(int id) {
    Window().SendNotify(&DiskList(), QString::fromUtf16(notify::kTimer), id);
  }

  // Selects `row`, presses Create Image with the dialog answering `path`; answers the report
  // written, or an empty path.
  fs::path CreateImage(int row, const fs::path& path) {
    DiskList().SelectRow(row);
    dialogs_.answers.push_back(QStringList{QString::fromStdString(path.string())});
    // A report counts as written only if the opener's list grew during the click.
    const auto before = opener_.Opened().size();
    Click(Window(), QStringLiteral("BtnCreateDiskImg"));
    const auto opened = opener_.Opened();
    return opened.size() > before ? fs::path(opened.back()) : fs::path();
  }

  FixtureDiskSource fixture_;
  TestDiskSource source_{fixture_};
  FakeDestination destination_;
  QueuedDialogs dialogs_;
};

// The title and text of the next message box, closed with its OK button.
struct SeenBox {
  QString title;
  QString message;
  QSize size;
};
// The watch captures seen by reference, so seen must outlive the returned watch; callers declare
// it first.
std::unique_ptr<ModalWatch> WatchBox(SeenBox& seen, const QString& screenshot = {}) {
  return std::make_unique<ModalWatch>([&seen, screenshot](SkinWindow& box) {
    seen.title = box.FindControl(QStringLiteral("title"))->Text();
    seen.message = box.FindControl(QStringLiteral("message"))->Text();
    seen.size = box.size();
    // An empty name skips the screenshot and the fit check, and the box is only read and closed.
    if (!screenshot.isEmpty()) {
      SaveScreenshot(box, screenshot);
      ExpectTextsFit(box, screenshot.toStdString());
    }
    Click(box, QStringLiteral("okbtn"));
  });
}

TEST_F(BytePageTest, RowsShowDisksWithTheirPartitionsGapsAndBareDisks) {
  StartOnPage();
  struct Row {
    const char* name;
    const char* type;
    std::string used, unused, capacity;
    const char* image;
    QString toolTip;
  };
  // Sizes are formatted with the page's own size formatter, so the expected cells match exactly.
  const auto size = [](std::uint64_t bytes) { return FormatSizeText(static_cast<std::int64_t>(bytes)); };
  // FAT32 used is total minus free: 4 - 3 = 1 MiB. ext4 has no known space, so its whole size
  // counts as used. The gap and bare-disk rows show "0" used, and their numbers go on from the
  // partitions, 3 and then 4.
  const Row expected[] = {
      {"Physical Disk 1", "", "", "", "", "", "Device: /dev/sda"},
      {"1:\\ DATA", "FAT32", size(kMiB), size(3 * kMiB), size(4 * kMiB), "drive.png",
       "Device: /dev/sda1\nMounted at: /media/data\nFile system: FAT32\nLabel: DATA"},
      {"2:\\ ", "ext4", size(2 * kMiB), "0 Bytes", size(2 * kMiB), "drive.png",
       "Device: /dev/sda2\nNot mounted\nFile system: ext4"},
      {"3:\\ ", "", "0", size(17 * kMiB), size(17 * kMiB), "drive.png",
       "Device: /dev/sda\nUnallocated space, sectors 14336 - 49151"},
      {"Removable Disk 2", "", "", "", "", "", "Device: /dev/sdb"},
      {"4:\\ ", "", "0", size(4 * kMiB), size(4 * kMiB), "drive_usb.png",
       "Device: /dev/sdb\nWhole disk without partitions, sectors 0 - 8191"},
  };
  ASSERT_EQ(DiskList().RowCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < DiskList().RowCount(); ++i) {
    SCOPED_TRACE(i);
    const ListRow& row = *DiskList().RowAt(i);
    const Row& want = expected[i];
    EXPECT_EQ(Plain(row.Text(0)), QString::fromUtf8(want.name));
    EXPECT_EQ(Plain(row.Text(1)).toStdString(), want.type);
    EXPECT_EQ(Plain(row.Text(2)).toStdString(), want.used);
    EXPECT_EQ(Plain(row.Text(3)).toStdString(), want.unused);
    EXPECT_EQ(Plain(row.Text(4)).toStdString(), want.capacity);
    // Disk rows expect no icon here (empty name); their icons are checked in the text below.
    EXPECT_TRUE(row.Image().contains(QString::fromUtf8(want.image)) || !*want.image);
    EXPECT_EQ(row.ToolTip(), want.toolTip);
  }
  // The disk rows carry their disk numbers and their icons, the partition rows their records.
  EXPECT_EQ(DiskList().RowAt(0)->Tag(), 0u);
  EXPECT_EQ(DiskList().RowAt(4)->Tag(), 1u);
  EXPECT_TRUE(DiskList().RowAt(0)->Text(0).contains(QStringLiteral("{i physical_drive.png 1 0}")));
  EXPECT_TRUE(DiskList().RowAt(4)->Text(0).contains(QStringLiteral("{i removable_drive.png 1 0}")));
  // Partition and gap rows carry a record; disk rows carry none.
  ASSERT_NE(CByteBackupPage::RecordOf(DiskList().RowAt(3)), nullptr);
  EXPECT_EQ(CByteBackupPage::RecordOf(DiskList().RowAt(3))->startSector, 14336);
  EXPECT_EQ(CByteBackupPage::RecordOf(DiskList().RowAt(0)), nullptr);
  // Two partitions, sda's gap and sdb's whole-disk record.
  EXPECT_EQ(Page().DriveRecords().size(), 4u);

  // The tooltip is the cell's description on the accessibility bus.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(DiskList().View());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  // Row 1, column 0: its name is the text without markup, and its description is the tooltip.
  QAccessibleInterface* cell = table->tableInterface()->cellAt(1, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("1:\\ DATA"));
  EXPECT_EQ(cell->text(QAccessible::Description), DiskList().RowAt(1)->ToolTip());
  SaveScreenshot(Window(), QStringLiteral("byte_backup_page"));
  ExpectTextsFit(Window(), "byte backup page");
}

TEST_F(BytePageTest, LabelsWithBracesShowAsWritten) {
  auto disk = Sda();
  disk.volumes[0].label = "{i logo.png 1 0}{n}";
  StartOnPage({disk});
  // The braces in the label do not reach the raw text as markup, yet the label's words are still
  // left once markup is stripped, so the label is shown rather than read as an image.
  const QString text = DiskList().RowAt(1)->Text(0);
  EXPECT_FALSE(text.contains(QStringLiteral("{i logo.png"))) << text.toStdString();
  EXPECT_TRUE(Plain(text).contains(QStringLiteral("i logo.png 1 0"))) << text.toStdString();
}

TEST_F(BytePageTest, DoubleClickOpensAndClosesADiskRowOnly) {
  StartOnPage();
  const QTreeView& view = *DiskList().View();
  // The model counts only visible rows: 6 with both disks open.
  ASSERT_EQ(view.model()->rowCount(), 6);
  DoubleClickRow(DiskList(), 0);
  // Closing sda hides its two partitions and the gap, which leaves sda, sdb and sdb's record.
  EXPECT_EQ(view.model()->rowCount(), 3) << "the disk's three rows are hidden";
  EXPECT_FALSE(DiskList().RowAt(1)->IsVisible());
  DoubleClickRow(DiskList(), 0);
  EXPECT_EQ(view.model()->rowCount(), 6);
  EXPECT_EQ(FirstColumn()[1], QStringLiteral("1:\\ DATA"));
  DoubleClickRow(DiskList(), 1);
  EXPECT_EQ(view.model()->rowCount(), 6) << "a partition row does not open";
}

TEST_F(BytePageTest, DeviceChangesRefreshThroughTheTimers) {
  StartOnPage();
  auto sdc = Sda();
  sdc.name = "sdc";
  sdc.removable = true;
  // sdc is sda's layout on a removable disk; it appears only after the arrival timer fires.
  fixture_.SetDisks({Sda(), Sdb(), sdc});
  // A burst of arrivals starts one timer.
  Window().OnDeviceChange(DeviceChangeKind::Arrival);
  Window().OnDeviceChange(DeviceChangeKind::Arrival);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Window().HasTimer(&DiskList(), kDiskArrivalTimer));
  EXPECT_EQ(DiskList().RowCount(), 6) << "nothing changes before the timer fires";
  FireTimer(kDiskArrivalTimer);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Window().HasTimer(&DiskList(), kDiskArrivalTimer));
  // 6 + 4 rows: sdc's disk row, two partitions and a gap.
  ASSERT_EQ(DiskList().RowCount(), 10);
  EXPECT_EQ(Plain(DiskList().RowAt(6)->Text(0)), QStringLiteral("Removable Disk 3"));
  EXPECT_EQ(DiskList().SelectedIndex(), 9) << "the last new partition of a removable disk";
  EXPECT_EQ(FirstColumn()[9], QStringLiteral("7:\\ "));

  // A removal: the removed disk's rows go; an arrival pending with it is dropped.
  fixture_.SetDisks({Sda(), sdc});
  // A removal followed by an arrival; firing the removal timer also clears the pending arrival
  // timer.
  Window().OnDeviceChange(DeviceChangeKind::Removal);
  Window().OnDeviceChange(DeviceChangeKind::Arrival);
  QCoreApplication::processEvents();
  FireTimer(kDiskRemovalTimer);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Window().HasTimer(&DiskList(), kDiskArrivalTimer));
  EXPECT_FALSE(Window().HasTimer(&DiskList(), kDiskRemovalTimer));
  // sdc keeps "Removable Disk 3" and partitions 5–7 after sdb goes; nothing is renumbered.
  EXPECT_EQ(FirstColumn(), (std::vector<QString>{"Physical Disk 1", "1:\\ DATA", "2:\\ ", "3:\\ ",
                                                 "Removable Disk 3", "5:\\ DATA", "6:\\ ", "7:\\ "}))
      << "the rows that stay keep their texts";
  // Disk index 1 was sdb, which is gone.
  EXPECT_EQ(DiskList().FindDiskNode(1), nullptr);

  // A disk that loses a partition but stays is shown as it is now, not dropped.
  auto shrunk = Sda();
  // Removing the ext4 partition widens the gap to span 5–24 MiB.
  shrunk.volumes.pop_back();
  fixture_.SetDisks({shrunk, sdc});
  Window().OnDeviceChange(DeviceChangeKind::Removal);
  FireTimer(kDiskRemovalTimer);
  QCoreApplication::processEvents();
  const auto texts = FirstColumn();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("Physical Disk 1")), 1);
  // sda with its partition and gap (3 rows) plus sdc's 4 rows.
  EXPECT_EQ(DiskList().RowCount(), 7);
  ASSERT_NE(DiskList().FindDiskNode(0), nullptr);
  EXPECT_EQ(DiskList().FindDiskNode(0)->Children().size(), 2u) << "the partition and the gap";
}

TEST_F(BytePageTest, NoSelectionAsksForOne) {
  StartOnPage();
  SeenBox seen;
  auto watch = WatchBox(seen, QStringLiteral("byte_backup_no_selection"));
  Click(Window(), QStringLiteral("BtnCreateDiskImg"));
  EXPECT_EQ(seen.title, QString::fromUtf16(kTitleInformation));
  EXPECT_EQ(seen.message, QStringLiteral("Please select a disk or a partition first."));
  // The information box has a fixed 400 x 160 size.
  EXPECT_EQ(seen.size, QSize(400, 160));
  // The save dialog never opened.
  EXPECT_TRUE(dialogs_.requests.empty());
}

TEST_F(BytePageTest, TheSaveDialogAsksForAnImageFileWithANameForTheSource) {
  StartOnPage();
  // A partition name shows its number, file system and size; a gap shows its number and size; the
  // disk row shows the name given here.
  const std::pair<int, const char*> cases[] = {
      {1, "1 (FAT32, 4.00 MB)"}, {3, "3 (17.00 MB)"}, {4, "Physical Disk 2"}};
  for (const auto& [row, name] : cases) {
    DiskList().SelectRow(row);
    Click(Window(), QStringLiteral("BtnCreateDiskImg"));  // the dialog is cancelled
  }
  // No answers are queued, so each of the three dialogs is cancelled and only its options are
  // recorded.
  ASSERT_EQ(dialogs_.requests.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const FileDialogOptions& options = dialogs_.requests[i];
    EXPECT_EQ(options.mode, PickMode::Save);
    EXPECT_EQ(options.nameFilters, QStringList{QStringLiteral("Image Files (*.img)")});
    EXPECT_EQ(options.defaultSuffix, QStringLiteral("img"));
    EXPECT_TRUE(options.confirmOverwrite);
    EXPECT_EQ(options.initialName, QString::fromUtf8(cases[i].second));
  }
  EXPECT_TRUE(opener_.Opened().empty()) << "a cancelled dialog writes no report";
}

// Sizes around the FAT limits need large sources: a sparse disk of 10 GiB holds partitions of
// exactly 4 GiB, exactly 2 GiB, and 2 GiB and one sector. A destination that passes every check
// reaches the next step, which here refuses reading, so nothing is copied.
TEST_F(BytePageTest, DestinationChecksSendTheUserBackToTheDialog) {
  constexpr std::uint64_t kGiB = 1024 * kMiB;
  const auto big = folder_ / "big.img";
  std::ofstream(big).close();
  fs::resize_file(big, 10 * kGiB);
  FixtureDisk disk = Disk("sdc", big);
  disk.volumes = {Volume(1, kMiB, 4 * kGiB, "ext4"), Volume(2, 4 * kGiB + kMiB, 2 * kGiB, "ext4"),
                  Volume(3, 6 * kGiB + kMiB, 2 * kGiB + 512, "ext4")};
  StartOnPage({disk});
  ASSERT_EQ(FirstColumn()[3], QStringLiteral("3:\\ "));
  // (2 GiB + 512) / 512 = 4194304 + 1 = 4194305 sectors.
  ASSERT_EQ(CByteBackupPage::RecordOf(DiskList().RowAt(3))->sectorCount, (2 * kGiB + 512) / 512);
  // A destination that passes every check then meets this read refusal, so nothing is written.
  source_.denyReading = true;
  const char* kSame = "The image cannot be saved on the partition that is being copied.";
  const char* kFat = "The destination drive uses the FAT file system,";
  const char* kFat32 = "The destination drive uses the FAT32 file system,";
  const char* kSpace = "There is not enough free space on the destination drive.";
  const char* kPassed = "You may not read this disk.";
  struct Case {
    const char* what;
    int row;  // 1: 4 GiB, 2: 2 GiB, 3: 2 GiB + 512
    bool onSource;
    const char* fileSystem;
    std::uint64_t freeBytes;
    const char* message;
  };
  const Case cases[] = {
      {"on the source partition", 1, true, "ext4", 8 * kGiB, kSame},
      {"FAT32, exactly 4 GiB (FAT32 files stay below it)", 1, false, "FAT32", 8 * kGiB, kFat32},
      {"FAT32, 2 GiB and a sector", 3, false, "vfat FAT32", 8 * kGiB, kPassed},
      {"FAT16, exactly 2 GiB", 2, false, "FAT", 8 * kGiB, kPassed},
      {"FAT16, 2 GiB and a sector", 3, false, "FAT", 8 * kGiB, kFat},
      {"exFAT holds any size", 1, false, "exFAT", 8 * kGiB, kPassed},
      {"free space equal to the image", 2, false, "ext4", 2 * kGiB, kSpace},
      {"free space one byte more", 2, false, "ext4", 2 * kGiB + 1, kPassed},
  };
  const QString chosen = QString::fromStdString((folder_ / "out.img").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    destination_.onSource = c.onSource;
    destination_.fileSystem = c.fileSystem;
    destination_.freeBytes = c.freeBytes;
    dialogs_.requests.clear();
    // Only one answer is queued, so when a refusal brings the dialog back, it is cancelled.
    dialogs_.answers = {QStringList{chosen}};  // then the dialog is cancelled
    DiskList().SelectRow(c.row);
    SeenBox seen;
    // Screenshots only the refusals, named by the case's index; for example, the second case gives
    // "byte_backup_refusal_1".
    auto watch = WatchBox(seen, c.message == kPassed ? QString()
                                                     : QStringLiteral("byte_backup_refusal_%1")
                                                           .arg(&c - cases));
    Click(Window(), QStringLiteral("BtnCreateDiskImg"));
    EXPECT_TRUE(seen.message.startsWith(QString::fromUtf8(c.message))) << seen.message.toStdString();
    // A passing destination reaches the read warning after one dialog. A refusal is an information
    // box, 300 x 170, and the dialog opens again with the chosen path as its initial name.
    if (c.message == kPassed) {
      EXPECT_EQ(seen.title, QString::fromUtf16(kTitleWarning));
      EXPECT_EQ(dialogs_.requests.size(), 1u);
    } else {
      EXPECT_EQ(seen.title, QString::fromUtf16(kTitleInformation));
      EXPECT_EQ(seen.size, QSize(300, 170));
      ASSERT_EQ(dialogs_.requests.size(), 2u) << "the dialog comes again";
      EXPECT_EQ(dialogs_.requests[1].initialName, chosen);
    }
  }
  EXPECT_FALSE(fs::exists(folder_ / "out.img"));
  EXPECT_TRUE(opener_.Opened().empty()) << "no copy, no report";
  // The destination is asked about the selected partition's device.
  EXPECT_EQ(destination_.devicesAsked.front(), "/dev/sdc1");
}

TEST_F(BytePageTest, TheDestinationChecksAskAboutTheSourcePartitionAndTheDiskItself) {
  StartOnPage();
  // Without a free-space answer, the space check cannot refuse, so only the checks tested here
  // apply.
  destination_.freeFails = true;  // a failing free-space query lets the copy go on
  SeenBox seen;
  {
    dialogs_.answers = {QStringList{QString::fromStdString((folder_ / "sda.img").string())}};
    auto watch = WatchBox(seen);
    DiskList().SelectRow(4);  // the whole of sdb; the chosen file is sda's
    source_.denyReading = true;
    // Selecting sdb while picking sda's image file is not a same-partition case, so the flow goes
    // on to the read refusal.
    Click(Window(), QStringLiteral("BtnCreateDiskImg"));
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("You may not read"))) << "another disk's file";
  }
  {
    dialogs_.answers = {QStringList{QString::fromStdString((folder_ / "sda.img").string())}};
    auto watch = WatchBox(seen, QStringLiteral("byte_backup_same_partition"));
    DiskList().SelectRow(2);  // a partition of sda: writing into sda's own bytes
    // Reading is still denied, yet the same-partition refusal comes first, because that check runs
    // before reading.
    Click(Window(), QStringLiteral("BtnCreateDiskImg"));
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("The image cannot be saved on the partition")));
  }
}

TEST_F(BytePageTest, ReadingRefusedSaysSoAndCopiesNothing) {
  StartOnPage();
  source_.denyReading = true;
  SeenBox seen;
  auto watch = WatchBox(seen, QStringLiteral("byte_backup_permission"));
  // An empty path means no report was opened.
  EXPECT_TRUE(CreateImage(1, folder_ / "p1.img").empty());
  EXPECT_EQ(seen.title, QString::fromUtf16(kTitleWarning));
  EXPECT_TRUE(seen.message.contains(QStringLiteral("root"))) << seen.message.toStdString();
  EXPECT_FALSE(fs::exists(folder_ / "p1.img"));
}

// The machine's disk source asks the process's device opener, which may ask the user; its
// refusal (the user dismissed the authentication, polkit said no) is the same message.
TEST_F(BytePageTest, ADiskTheOpenerRefusesSaysSoAndCopiesNothing) {
  // One disk of 4 MiB without partitions, described as sysfs does, with no node in /dev.
  const fs::path sys = folder_ / "sys";
  const fs::path disk = sys / "block" / "sdz";
  // A size of 8192 sectors of 512 bytes is 4 MiB. The dev folder is left empty, so the disk has no
  // device node.
  forge::test::WriteFile(disk / "dev", "8:240\n");
  forge::test::WriteFile(disk / "size", "8192\n");
  forge::test::WriteFile(disk / "removable", "0\n");
  forge::test::WriteFile(disk / "queue" / "logical_block_size", "512\n");
  fs::create_directories(sys / "devices" / "sdz");
  fs::create_directory_symlink(sys / "devices" / "sdz", disk / "device");
  fs::create_directories(sys / "dev");
  forge::test::WriteFile(sys / "mountinfo", "");
  // Reads the disk from the fake sysfs tree; it replaces the fixture's source for this test.
  LinuxDiskSource machine(LinuxSystemPaths{sys / "block", sys / "dev", sys / "mountinfo"});
  SetDiskSource(&machine);
  // Refuses every open with EACCES and records each path asked for, for as long as the
  // installation lives.
  forge::test::RecordingDeviceOpener opener(EACCES);
  const forge::test::InstalledDeviceOpener installation(opener);
  Start();
  Choose("OptByteBackup");
  ASSERT_EQ(DiskList().RowCount(), 2);

  for (const int row : {0, 1}) {  // the disk, and its one record
    SCOPED_TRACE(row);
    SeenBox seen;
    auto watch = WatchBox(seen);
    EXPECT_TRUE(CreateImage(row, folder_ / "sdz.img").empty()) << "no report";
    EXPECT_EQ(seen.title, QString::fromUtf16(kTitleWarning));
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("You may not read this disk.")))
        << seen.message.toStdString();
  }
  // Asked once per row, both times for the node path under the fake dev folder.
  EXPECT_EQ(opener.Asked(), std::vector<std::string>(2, (sys / "dev" / "sdz").string()));
  EXPECT_FALSE(fs::exists(folder_ / "sdz.img"));
}

TEST_F(BytePageTest, CopiesEqualTheirRangesAndEndInACompletedReport) {
  StartOnPage();
  struct Case {
    int row;
    fs::path disk;
    std::uint64_t offset, length;
    const char* object;
  };
  // Row 3 is sda's gap from 7 MiB, 17 MiB long; rows 4 and 5 both copy all of sdb, as the disk and
  // as its record.
  const Case cases[] = {
      {1, folder_ / "sda.img", 1 * kMiB, 4 * kMiB, "1:\\ (/dev/sda1)"},
      {3, folder_ / "sda.img", 7 * kMiB, 17 * kMiB, "3:\\ (/dev/sda, sectors 14336 - 49151)"},
      {4, folder_ / "sdb.img", 0, 4 * kMiB, "Physical Disk 2 (/dev/sdb)"},
      {5, folder_ / "sdb.img", 0, 4 * kMiB, "4:\\ (/dev/sdb, sectors 0 - 8191)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const fs::path image = folder_ / ("row" + std::to_string(c.row) + ".img");
    // Counts opens so that each copy can be shown to open the disk exactly once.
    const int opensBefore = source_.opens;
    const fs::path report = CreateImage(c.row, image);
    ASSERT_FALSE(report.empty());
    // The page checks the disk by opening it and hands it to the copy: opening may ask the user
    // to authenticate, and once is enough.
    EXPECT_EQ(source_.opens - opensBefore, 1);
    EXPECT_TRUE(ReadFile(image) == Slice(c.disk, c.offset, c.length)) << "the image is the range";
    const std::string html = ReadFile(report);
    EXPECT_NE(html.find("class=\"v\">Completed<"), std::string::npos);
    EXPECT_NE(html.find("Image File Created Successfully"), std::string::npos);
    EXPECT_NE(html.find("Create Image File"), std::string::npos);
    EXPECT_NE(html.find("Byte Copy"), std::string::npos);
    EXPECT_NE(html.find(image.string()), std::string::npos);
    EXPECT_NE(html.find(c.object), std::string::npos) << html;
  }
}

TEST_F(BytePageTest, AFailedCopyEndsInANotCompletedReportAndKeepsWhatItCopied) {
  auto disk = Sda();
  // Partition 1 starts at 1 MiB, so the read fails at 1 MiB + 100 into it. The 16 chunks before
  // that, 16 * 65536 bytes or 1 MiB, are kept in the image.
  disk.failReadAt = 2 * kMiB + 100;  // inside partition 1, after its first 16 chunks
  StartOnPage({disk});
  const fs::path image = folder_ / "failed.img";
  const fs::path report = CreateImage(1, image);
  ASSERT_FALSE(report.empty());
  const std::string html = ReadFile(report);
  EXPECT_NE(html.find("class=\"v\">Not Completed<"), std::string::npos);
  EXPECT_NE(html.find("Failed to create the image file"), std::string::npos);
  EXPECT_NE(html.find("The image file is incomplete"), std::string::npos);
  EXPECT_TRUE(ReadFile(image) == Slice(folder_ / "sda.img", kMiB, kMiB));
}

// The copy is held after its first piece; the user cancels, and answers yes or no.
TEST_F(BytePageTest, CancelAsksAndYesStopsTheCopyWhileNoLetsItFinish) {
  StartOnPage();
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    // Set for each pass, because each pass's copy is held after its first piece.
    source_.gate.Hold(1);
    QString percent;
    bool asked = false;
    ModalWatch question([&](SkinWindow& box) {
      asked = true;
      if (yes) {
        SaveScreenshot(box, QStringLiteral("byte_backup_cancel_question"));
        ExpectTextsFit(box, "cancel question");
      }
      // Releases the copy before answering, so it reads one more piece while the question is open.
      source_.gate.Release();
      Click(box, QString::fromLatin1(yes ? "okbtn" : "cancelbtn"));
    });
    ModalWatch progress(
        [](SkinWindow& window) { return dynamic_cast<CCreateImageProcessWnd*>(&window) != nullptr; },
        [&](SkinWindow& window) {
          ProcessEventsUntil([&] { return source_.gate.Waiting(); });
          QCoreApplication::processEvents();
          percent = window.FindControl(QStringLiteral("percent"))->Text();
          if (yes) {
            SaveScreenshot(window, QStringLiteral("byte_backup_progress"));
            ExpectTextsFit(window, "create-image window");
          }
          Click(window, QStringLiteral("cancelbtn"));
        });
    const fs::path image = folder_ / (yes ? "cancelled.img" : "finished.img");
    const fs::path report = CreateImage(1, image);
    EXPECT_TRUE(asked);
    // One 65536-byte piece out of 4 MiB is 1/64 of the partition, shown as 1%.
    EXPECT_EQ(percent, QStringLiteral("Current progress: 1%"));
    ASSERT_FALSE(report.empty());
    const std::string html = ReadFile(report);
    if (yes) {
      EXPECT_NE(html.find("class=\"v\">Not Completed<"), std::string::npos);
      // The piece read while the question was open was written; its report said stop.
      EXPECT_TRUE(ReadFile(image) == Slice(folder_ / "sda.img", kMiB, 2 * 65536));
    } else {
      EXPECT_NE(html.find("class=\"v\">Completed<"), std::string::npos);
      // Answering no lets the copy finish the whole 4 MiB partition.
      EXPECT_TRUE(ReadFile(image) == Slice(folder_ / "sda.img", kMiB, 4 * kMiB));
    }
  }
}

// A device refresh during a copy may take the copied partition's row away; the copy goes on
// with its own record.
TEST_F(BytePageTest, ARemovalDuringTheCopyLeavesTheCopyItsRecord) {
  StartOnPage();
  source_.gate.Hold(1);
  ModalWatch progress(
      [](SkinWindow& window) { return dynamic_cast<CCreateImageProcessWnd*>(&window) != nullptr; },
      [&](SkinWindow&) {
        ProcessEventsUntil([&] { return source_.gate.Waiting(); });
        auto shrunk = Sda();
        // Dropping partition 1 takes away the very row being copied, while the copy still holds
        // its own record.
        shrunk.volumes.erase(shrunk.volumes.begin());
        fixture_.SetDisks({shrunk, Sdb()});
        FireTimer(kDiskRemovalTimer);
        // Released after the refresh, so the rest of the copy runs with the row gone.
        source_.gate.Release();
      });
  const fs::path image = folder_ / "during.img";
  const fs::path report = CreateImage(1, image);
  ASSERT_FALSE(report.empty());
  EXPECT_NE(ReadFile(report).find("class=\"v\">Completed<"), std::string::npos);
  EXPECT_TRUE(ReadFile(image) == Slice(folder_ / "sda.img", kMiB, 4 * kMiB));
  EXPECT_NE(FirstColumn()[1], QStringLiteral("1:\\ DATA")) << "the row went meanwhile";
}

// The create-image window alone: its texts after a copy, with and without a time estimate, and
// a disk that cannot be opened.
TEST_F(BytePageTest, TheCreateImageWindowShowsTheCopyAndEndsWithItsCode) {
  StartOnPage();
  struct Case {
    const char* what;
    std::int64_t msPerCall;
    QString time;
  };
  const Case cases[] = {
      {"within the first 5 seconds", 0, QStringLiteral("Estimated time left: calculating...")},
      {"with an estimate", 6000, QStringLiteral("Estimated time left: 0 Sec")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCreateImageProcessWnd window(source_);
    // Row 2 is the 2 MiB ext4 partition: 2 MiB / 512 = 4096 sectors.
    window.SetRange(CByteBackupPage::RecordOf(DiskList().RowAt(2)));
    const fs::path image = folder_ / "window.img";
    window.SetImagePath(QString::fromStdString(image.string()));
    // Shared so that each copy of the clock lambda advances the same counter. Each call adds step
    // and returns the new time, so with step 0 the clock never moves and no estimate appears.
    auto now = std::make_shared<std::int64_t>(0);
    const std::int64_t step = c.msPerCall;
    window.SetClock([now, step] { return *now += step; });
    // Runs the copy to its end inside the popup; PopupDone and a result of 0 mean success.
    EXPECT_EQ(Window().RunPopup(window, CCreateImageProcessWnd::kWidth,
                                CCreateImageProcessWnd::kHeight),
              PopupDone);
    EXPECT_EQ(window.Result(), 0);
    EXPECT_EQ(window.FindControl(QStringLiteral("stage"))->Text(),
              QStringLiteral("Writing image: window.img"));
    EXPECT_EQ(window.FindControl(QStringLiteral("percent"))->Text(),
              QStringLiteral("Current progress: 100%"));
    EXPECT_EQ(window.FindControl(QStringLiteral("sectors"))->Text(),
              QStringLiteral("Sectors written: 4096 / 4096"));
    EXPECT_TRUE(window.FindControl(QStringLiteral("time"))->Text().startsWith(c.time))
        << window.FindControl(QStringLiteral("time"))->Text().toStdString();
    EXPECT_EQ(window.FindControl(QStringLiteral("Title"))->Text(), QStringLiteral("Create Image File"));
  }
  CCreateImageProcessWnd missing(source_);
  // No disk has index 42, so the copy cannot open it and the popup ends as failed.
  missing.SetDisk(42);
  missing.SetImagePath(QString::fromStdString((folder_ / "missing.img").string()));
  EXPECT_EQ(Window().RunPopup(missing, CCreateImageProcessWnd::kWidth,
                              CCreateImageProcessWnd::kHeight),
            PopupFailed);
  EXPECT_NE(missing.Result(), 0);
}

}  // namespace
}  // namespace forge::ui::test
