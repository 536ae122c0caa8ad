/*
 * Builds the byte-backup tab's disk list, with one top-level row per disk and a PartitionRow under
 * it for each record from a DriveInventory pass, and turns the selected row into a raw image file.
 * A device change arms one of two timers on the list; OnTimer then runs a single FillDiskList. In
 * arrival mode that pass adds the disks not yet shown; in removal mode it drops the disks that
 * lost a record and lists them again. OnCreateImage describes the selection as a BackupSource and
 * repeats the save picker until CheckDestination accepts the path. It then opens the disk in
 * CheckPermission while the UI keeps running, and RunCopyJob shows the copy popup and finishes the
 * report by its result.
 */
#include "ui/main/byte_backup_page.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

#include "app/formatting.h"
#include "imaging/destination_file_system.h"
#include "imaging/disk_source.h"
#include "imaging/drive_inventory.h"
#include "reports/report_info.h"
#include "ui/controls/disk_list.h"
#include "ui/main/job_report.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/window_texts.h"
#include "ui/popups/create_image_wnd.h"
#include "ui/popups/message_box.h"
#include "ui/popups/pickers.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/ui_thread.h"

namespace forge::ui {

namespace {

constexpr int kRowHeight = 30;
constexpr std::uint64_t kFat32FileLimit = std::uint64_t{1} << 32;  // files stay below it
constexpr std::uint64_t kFatFileLimit = std::uint64_t{1} << 31;    // files may reach it

// A partition, gap or partitionless-disk row: the node row with the record it shows.
class PartitionRow final : public CListImageTextNodeUI {
 public:
  // The row shares the record, and RecordOf hands out further shares, so a BackupSource keeps the
  // record even after its row is gone.
  explicit PartitionRow(std::shared_ptr<const DriveInfo> record) : record_(std::move(record)) {}
  const std::shared_ptr<const DriveInfo>& Record() const { return record_; }

 private:
  std::shared_ptr<const DriveInfo> record_;
};

// fromStdString reads the bytes as UTF-8.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// A text from outside (a label, a language text) inside a row text with markup: its braces
// become look-alikes, so a label such as "{i x.png 1 0}" shows as written instead of drawing.
QString Literal(QString text) {
  text.replace(QLatin1Char('{'), QChar(0xFF5B));
  text.replace(QLatin1Char('}'), QChar(0xFF5D));
  return text;
}

QString Size(std::uint64_t bytes) { return Utf8(FormatSizeText(static_cast<std::int64_t>(bytes))); }

// The listing position the record carries in place of a drive letter.
int Position(const DriveInfo& record) { return record.letter; }

// Disk numbers are shown one-based, so disk 0 reads as 1; the picture and the label key follow
// removable.
QString DiskRowText(bool removable, std::int32_t diskNumber) {
  return QStringLiteral("{f 5}{x 5}{i %1 1 0}{x 2}%2 %3{/5}")
      .arg(removable ? QStringLiteral("removable_drive.png") : QStringLiteral("physical_drive.png"),
           Literal(MessageText(removable ? "MSG0104" : "MSG0103")))
      .arg(diskNumber + 1);
}

// Empty when the disk is not listed; the description line appears only when there is a
// description.
QString DiskToolTip(const DiskEntry* disk) {
  if (!disk) return {};
  QStringList lines{QStringLiteral("%1 %2").arg(MessageText("MSG0105"), Utf8(disk->devicePath))};
  if (!disk->description.empty()) lines.push_back(Utf8(disk->description));
  return lines.join(QLatin1Char('\n'));
}

QString RecordToolTip(const DriveInfo& record, const DiskEntry* disk) {
  QStringList lines;
  // Example: start 2048 and count 1024 show 2048 - 3071, because the last sector is included; a
  // record that starts at sector 0 uses a different heading key.
  if (record.volumePath.empty()) {
    // A gap or a disk without partitions: the disk's device and the sectors.
    if (disk) lines.push_back(QStringLiteral("%1 %2").arg(MessageText("MSG0105"), Utf8(disk->devicePath)));
    const std::int64_t last = record.startSector + record.sectorCount - 1;
    lines.push_back(QStringLiteral("%1 %2 - %3")
                        .arg(MessageText(record.startSector == 0 ? "MSG0111" : "MSG0110"))
                        .arg(record.startSector)
                        .arg(last));
    return lines.join(QLatin1Char('\n'));
  }
  lines.push_back(QStringLiteral("%1 %2").arg(MessageText("MSG0105"), Utf8(record.volumePath)));
  // Without a mount point, a fixed text replaces the whole line.
  lines.push_back(record.mountPoint.empty()
                      ? MessageText("MSG0107")
                      : QStringLiteral("%1 %2").arg(MessageText("MSG0106"), Utf8(record.mountPoint)));
  if (!record.fileSystem.empty()) {
    lines.push_back(QStringLiteral("%1 %2").arg(MessageText("MSG0108"), Utf8(record.fileSystem)));
  }
  if (!record.label.empty()) {
    lines.push_back(QStringLiteral("%1 %2").arg(MessageText("MSG0109"), Utf8(record.label)));
  }
  return lines.join(QLatin1Char('\n'));
}

// Columns: 0 is the position and label after the picture, 1 the file system, 2 the used bytes (a
// plain "0" when none), 3 the free bytes, 4 the total.
std::unique_ptr<PartitionRow> MakePartitionRow(std::shared_ptr<const DriveInfo> record,
                                               bool removable, const DiskEntry* disk) {
  const DriveInfo& info = *record;
  auto row = std::make_unique<PartitionRow>(record);
  row->SetImage(removable ? QStringLiteral("file='drive_usb.png' dest='28,0,50,24'")
                          : QStringLiteral("file='drive.png' dest='28,0,50,24'"));
  // The text starts after the drive picture (28 to 50 pixels into the cell).
  row->SetText(0, QStringLiteral("{f 5}{x 48}%1:\\ %2{/f}")
                      .arg(Position(info))
                      .arg(Literal(Utf8(info.label))));
  row->SetText(1, QStringLiteral("{f 5}%1{/f}").arg(Literal(Utf8(info.fileSystem))));
  row->SetText(2, QStringLiteral("{f 5}%1{/f}")
                      .arg(info.usedBytes == 0 ? QStringLiteral("0") : Size(info.usedBytes)));
  row->SetText(3, QStringLiteral("{f 5}%1{/f}").arg(Size(info.freeBytes)));
  row->SetText(4, QStringLiteral("{f 5}%1{/f}").arg(Size(info.totalBytes)));
  row->SetToolTip(RecordToolTip(info, disk));
  return row;
}

// What the report names as the copied source.
std::string SourceText(const DriveInfo* record, std::int32_t diskNumber, const DiskEntry* disk) {
  const std::string device = disk ? disk->devicePath : std::string();
  if (!record) {
    std::string text = MessageText("MSG0103").toStdString() + " " + std::to_string(diskNumber + 1);
    return device.empty() ? text : text + " (" + device + ")";
  }
  std::string text = std::to_string(Position(*record)) + ":\\";
  if (!record->volumePath.empty()) return text + " (" + record->volumePath + ")";
  if (device.empty()) return text;
  return text + " (" + device + ", sectors " + std::to_string(record->startSector) + " - " +
         std::to_string(record->startSector + record->sectorCount - 1) + ")";
}

// The listing's result is not checked; a disk number listed twice keeps the later entry.
std::map<std::int32_t, DiskEntry> DisksByNumber(DiskSource& source) {
  std::vector<DiskEntry> disks;
  source.ListDisks(disks);
  std::map<std::int32_t, DiskEntry> byNumber;
  for (auto& disk : disks) byNumber[disk.number] = std::move(disk);
  return byNumber;
}

const DiskEntry* FindDisk(const std::map<std::int32_t, DiskEntry>& disks, std::int32_t number) {
  const auto found = disks.find(number);
  // The pointer lives only as long as the map it points into.
  return found == disks.end() ? nullptr : &found->second;
}

}  // namespace

CByteBackupPage::CByteBackupPage(CMainWnd& frame, ReportInfo& reports)
    : CMainPage(frame), reports_(reports) {}

void CByteBackupPage::Bind() {
  diskList_ = Find<CDiskListUI>(u"DiskList");
  btnCreateDiskImg_ = Find<ButtonUI>(u"BtnCreateDiskImg");
  OnNotify(diskList_, notify::kTimer, [this](Notification& n) { OnTimer(n); });
  OnNotify(btnCreateDiskImg_, notify::kClick, [this](Notification&) { OnCreateImage(); });
}

// Null for disk rows and for any row that is not a PartitionRow.
std::shared_ptr<const DriveInfo> CByteBackupPage::RecordOf(const ListRow* row) {
  const auto* partition = dynamic_cast<const PartitionRow*>(row);
  return partition ? partition->Record() : nullptr;
}

void CByteBackupPage::OnDeviceChange(DeviceChangeKind kind) {
  if (!diskList_) return;
  // Each kind has its own timer, so an arrival and a removal can be pending at the same time.
  Frame().SetTimer(diskList_,
                   kind == DeviceChangeKind::Arrival ? kDiskArrivalTimer : kDiskRemovalTimer,
                   kDiskRefreshDelayMs);
}

void CByteBackupPage::OnTimer(Notification& notification) {
  // The list's own timers (smooth scrolling) run on as they are.
  if (notification.wParam != kDiskArrivalTimer && notification.wParam != kDiskRemovalTimer) return;
  // The mode comes from whichever timer fired first.
  FillDiskList(notification.wParam == kDiskArrivalTimer ? DiskFillMode::Arrival
                                                         : DiskFillMode::Removal);
  // One refresh answers the changes of both kinds pending until now.
  Frame().KillTimer(diskList_, kDiskArrivalTimer);
  Frame().KillTimer(diskList_, kDiskRemovalTimer);
}

bool CByteBackupPage::OnListItemDbClick(Notification& notification) {
  // Returns true for every double click on the disk list, whether or not a row was toggled; clicks
  // from other senders are left to other handlers.
  if (!diskList_ || notification.sender != diskList_) return false;
  auto* row = dynamic_cast<CListImageTextNodeUI*>(notification.row);
  if (row && row->Node() && !row->Node()->Children().empty()) {
    diskList_->SetChildVisibility(row->Node(), !row->Node()->ChildrenShown());
  }
  return true;
}

// Full empties the list and lists everything. Arrival keeps the rows already there. Removal
// compares the inventory with driveRecords_, the records of the previous pass, drops every disk
// that lost a record and lists only those disks again.
void CByteBackupPage::FillDiskList(DiskFillMode mode) {
  if (!diskList_) return;
  DiskSource& source = GetDiskSource();
  DriveInventory inventory(source);
  // The inventory counts in 512-byte sectors here, whatever the disk reports.
  inventory.bytesPerSector = 512;
  // Removal: the disks whose rows were taken away in this pass.
  std::set<std::int32_t> onlyDisks;
  if (mode == DiskFillMode::Removal) {
    std::vector<DriveInfo> removed;
    inventory.FindRemoved(driveRecords_, removed);
    for (const DriveInfo& record : removed) {
      CListExUI::Node* disk = diskList_->FindDiskNode(static_cast<std::uint64_t>(record.diskNumber));
      if (!disk) continue;
      // The disk's rows go with its node, and its records with its rows.
      diskList_->RemoveNode(disk);
      onlyDisks.insert(record.diskNumber);
    }
    // The records are copied before the early return below, so the next removal compares against
    // this pass.
    inventory.CopyAll(driveRecords_);
    // A disk that lost a partition but is still there is shown as it is now.
    if (onlyDisks.empty()) return;
  } else {
    if (mode == DiskFillMode::Full) diskList_->RemoveAllRows();
    inventory.Refresh();
    inventory.CopyAll(driveRecords_);
  }

  // Disks that keep the rows they have.
  std::set<std::int32_t> shown;
  // Each disk row carries its disk number in the tag; records of a disk already shown are skipped,
  // so its rows stay unchanged.
  for (const CListExUI::Node* node : diskList_->DiskNodes()) {
    if (node && node->Row()) shown.insert(static_cast<std::int32_t>(node->Row()->Tag()));
  }
  const auto disks = DisksByNumber(source);
  std::map<std::int32_t, bool> removable;
  ListRow* select = nullptr;
  DriveInfo record;
  while (inventory.NextRecord(record)) {
    if (shown.count(record.diskNumber)) continue;
    if (mode == DiskFillMode::Removal && !onlyDisks.count(record.diskNumber)) continue;
    CListExUI::Node* diskNode =
        diskList_->FindDiskNode(static_cast<std::uint64_t>(record.diskNumber));
    if (!removable.count(record.diskNumber)) {
      // Asked once per disk in each pass; only the answer 1 counts as removable.
      removable[record.diskNumber] = IsRemovableDisk(record.diskNumber, source) == 1;
    }
    const bool isRemovable = removable[record.diskNumber];
    const DiskEntry* disk = FindDisk(disks, record.diskNumber);
    // A disk's row is made at its first record and serves every later record of that disk.
    if (!diskNode) {
      auto diskRow = std::make_unique<CListImageTextNodeUI>();
      diskRow->SetText(0, DiskRowText(isRemovable, record.diskNumber));
      diskRow->SetTag(static_cast<std::uint64_t>(record.diskNumber));
      diskRow->SetToolTip(DiskToolTip(disk));
      diskNode = diskList_->AddNodeRow(nullptr, std::move(diskRow));
      // If the disk row cannot be added, the record is dropped, and the disk's next record tries
      // again.
      if (!diskNode) continue;
      diskList_->DiskNodes().push_back(diskNode);
    }
    auto row = MakePartitionRow(std::make_shared<const DriveInfo>(record), isRemovable, disk);
    ListRow* added = row.get();
    // On arrival, the last removable partition that was added becomes the selection.
    if (diskList_->AddNodeRow(diskNode, std::move(row)) && mode == DiskFillMode::Arrival &&
        isRemovable) {
      select = added;
    }
  }
  if (select) diskList_->SelectRow(diskList_->IndexOf(select));
}

void CByteBackupPage::ShowInformation(const std::string& key, int width, int height) {
  Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Information.xml"),
                      QString::fromUtf16(kTitleInformation), key, width, height);
}

CByteBackupPage::BackupSource CByteBackupPage::DescribeSelection(const ListRow& row) const {
  DiskSource& disks = GetDiskSource();
  BackupSource source;
  if (auto record = RecordOf(&row)) {
    DiskGeometry geometry;
    // Falls back to 512 when the geometry query fails or reports 0 bytes per sector. Example: 2048
    // sectors of 512 bytes give 1,048,576 bytes, which is the size used whenever the file system
    // reports less.
    const std::uint64_t sectorBytes =
        disks.QueryGeometry(record->diskNumber, geometry) == ResultOk && geometry.bytesPerSector
            ? geometry.bytesPerSector
            : 512;
    source.diskNumber = record->diskNumber;
    // The image holds the whole sector range, which is more than a mounted file system
    // reports as its capacity.
    source.sizeBytes = std::max<std::uint64_t>(
        record->totalBytes, static_cast<std::uint64_t>(record->sectorCount) * sectorBytes);
    // A gap has no file system to name.
    source.fileName =
        record->fileSystem.empty()
            ? QStringLiteral("%1 (%2)").arg(Position(*record)).arg(Size(record->totalBytes))
            : QStringLiteral("%1 (%2, %3)")
                  .arg(Position(*record))
                  .arg(Utf8(record->fileSystem), Size(record->totalBytes));
    source.record = std::move(record);
  } else {
    // A disk row carries its disk number in the tag; a failed length query leaves the size at 0,
    // so the file-system limits never refuse it.
    source.diskNumber = static_cast<std::int32_t>(row.Tag());
    if (GetDiskLengthBytes(source.diskNumber, source.sizeBytes, disks) != ResultOk) {
      source.sizeBytes = 0;
    }
    // Disk 0 is named with 1, as in its row.
    source.fileName = QStringLiteral("%1 %2").arg(MessageText("MSG0103")).arg(source.diskNumber + 1);
  }
  return source;
}

// Returns the key of the first refusal, or an empty string when there is none. The checks run in
// this order: the destination lies on the source disk or volume, then the file-system limits, then
// the free space. A query that fails skips its check.
std::string CByteBackupPage::CheckDestination(const BackupSource& source,
                                              const QString& path) const {
  DestinationQueries& destination = GetDestinationQueries();
  const std::filesystem::path file(path.toStdString());
  if (GetDiskSource().WritesToDisk(source.diskNumber, file) ||
      (source.record && !source.record->volumePath.empty() &&
       destination.OnBlockDevice(file, source.record->volumePath))) {
    return "MSG0307";
  }
  std::string fileSystem;
  if (destination.FileSystem(file, fileSystem) == ResultOk) {
    const QString name = Utf8(fileSystem).toUpper();
    // Both FAT32 and EXFAT contain "FAT", so plain FAT has to exclude each of them.
    const bool fat32 = name.contains(QStringLiteral("FAT32"));
    // exFAT holds files of any size.
    const bool fat = !fat32 && name.contains(QStringLiteral("FAT")) &&
                     !name.contains(QStringLiteral("EXFAT"));
    // Example: 4,294,967,296 bytes (4 GiB) is refused on FAT32 and one byte less passes; on plain
    // FAT, 2,147,483,648 passes and one byte more is refused.
    if (fat32 && source.sizeBytes >= kFat32FileLimit) return "MSG0309";
    if (fat && source.sizeBytes > kFatFileLimit) return "MSG0308";
  }
  std::uint64_t freeBytes = 0;
  // Free space exactly equal to the image size is also refused.
  if (destination.FreeBytes(file, freeBytes) == ResultOk && freeBytes <= source.sizeBytes) {
    return "MSG0310";
  }
  return {};
}

bool CByteBackupPage::CheckPermission(const BackupSource& source,
                                      std::unique_ptr<DiskReader>& disk) {
  // The open may wait for the user to answer the desktop's password prompt: the window keeps
  // painting and answering meanwhile.
  ResultCode opened = ResultOk;
  // openingDisk_ marks the wait, so that OnCreateImage starts nothing while it lasts.
  openingDisk_ = true;
  RunWhileUiWaits([&] { opened = GetDiskSource().OpenForReading(source.diskNumber, disk); });
  openingDisk_ = false;
  // Only ResultAccessDenied shows the warning and returns false; any other result lets the copy go
  // ahead.
  if (opened != ResultAccessDenied) return true;
  Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Warning.xml"),
                      QString::fromUtf16(kTitleWarning), "MSG0311", 400, 170);
  return false;
}

void CByteBackupPage::OnCreateImage() {
  // A press that reaches the page while it waits for a disk's permission (over the
  // accessibility bus, which the wait still answers) starts nothing.
  if (openingDisk_) return;
  // Without the list or a selected row, an information message is shown and nothing starts.
  const int selected = diskList_ ? diskList_->SelectedIndex() : -1;
  const ListRow* row = selected >= 0 ? diskList_->RowAt(selected) : nullptr;
  if (!row) {
    ShowInformation("MSG0205", 400, 160);
    return;
  }
  const BackupSource source = DescribeSelection(*row);
  FilePickRequest request;
  request.owner = &Frame();
  request.initialName = source.fileName;
  request.saveKind = SaveKind::DiskImage;
  // The save picker comes back until CheckDestination accepts the path; a cancel ends the command.
  for (;;) {
    if (PickFiles(PickMode::Save, false, request) != PickConfirmed) return;
    const std::string refusal = CheckDestination(source, request.path);
    if (refusal.empty()) break;
    ShowInformation(refusal, 300, 170);
    // The dialog comes again with the path chosen last.
    request.initialName = request.path;
    // The picker then opens in the folder of the refused path, with that full path as the proposed
    // name.
    request.path = QFileInfo(request.path).absolutePath();
  }
  std::unique_ptr<DiskReader> disk;
  // The disk is opened only after the path is settled, and the open reader goes to the copy
  // window.
  if (!CheckPermission(source, disk)) return;
  RunCopyJob(source, request.path, std::move(disk));
}

void CByteBackupPage::RunCopyJob(const BackupSource& source, const QString& path,
                                 std::unique_ptr<DiskReader> disk) {
  DiskSource& disks = GetDiskSource();
  CCreateImageProcessWnd window(disks);
  window.SetOpenDisk(std::move(disk));
  // A record copies only its sector range; a disk row copies the whole disk.
  if (source.record) {
    window.SetRange(source.record);
  } else {
    window.SetDisk(source.diskNumber);
  }
  window.SetImagePath(path);

  reports_.LoadReportTemplate(ReportTemplate::ByteBackup);
  reports_.SetAction("Create Image File");
  reports_.SetBackupType("Byte Copy");
  reports_.SetFileLocation(path.toStdString());
  // The disks are listed again at job time, so the report names the device as it is at that
  // moment.
  const auto disksNow = DisksByNumber(disks);
  const std::string sourceText =
      SourceText(source.record.get(), source.diskNumber, FindDisk(disksNow, source.diskNumber));

  // The start is marked just before the popup, after all the setup above.
  reports_.MarkStarted();
  const int code = Frame().RunPopup(window, CCreateImageProcessWnd::kWidth,
                                    CCreateImageProcessWnd::kHeight);
  // Only PopupDone counts as success; any other popup result finishes the report as a failure.
  if (code == PopupDone) {
    FinishJobReport(reports_, ReportTemplate::ByteBackup,
                    {true, "Image File Created Successfully", {sourceText}});
  } else {
    FinishJobReport(reports_, ReportTemplate::ByteBackup,
                    {false, "Failed to create the image file", {MessageText("MSG0607").toStdString()}});
  }
}

}  // namespace forge::ui
