// CByteBackupPage, the Byte Backup page (tab 1): the disks with their partitions and gaps in
// "DiskList", and "BtnCreateDiskImg", which copies the selected one into an image file.
//
// The list: one disk row per disk ("Physical Disk 2", or "Removable Disk 2" with its own icon;
// tagged with the disk number), and under it one row per partition, gap or partitionless disk
// with its listing position and label, file system, used, unused and capacity. Each row's
// tooltip, which is also its description on the accessibility bus, names the device, the mount
// point, the file system and the label. Double-clicking a disk row opens or closes it.
//
// The list is filled once at first show; after that only device changes refresh it. Disks that
// come and go start the list's refresh timers: one for arrivals, one for removals, each firing
// 5 seconds after the first change of its kind; a refresh of either kind stops both. An arrival
// adds the rows of disks the list does not show yet (and selects the last new partition of a
// removable disk); a removal takes away every disk that lost a partition or gap and shows again
// what is left of such a disk.
//
// Create image: the selected row is the source (a partition or gap, or a whole disk), the save
// dialog asks for the ".img" file, and the checks below send the user back to the dialog:
//   MSG0307  the file would be written onto the source: into the partition's mounted file
//            system, or onto the disk itself (its device, a partition, a loop disk's file);
//   MSG0309  a FAT32 destination for an image of 4 GiB or more;
//   MSG0308  another FAT destination (not exFAT) for an image above 2 GiB;
//   MSG0310  the destination's free space is not above the image's size.
// A disk this user may not read says so ("MSG0311") instead of starting; opening it may ask
// the user to authenticate (the disk source's opener), once per copy. The copy runs in the
// create-image window and ends with the byte-backup report, written and opened, whatever the
// outcome.
//
// The disks come from GetDiskSource(), the destination's answers from GetDestinationQueries();
// tests install their own. Ownership: the page owns its records; a partition row's record is
// shared with a copy running from it, so a refresh during the copy leaves the copy's record
// valid. UI thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/disk_source.h"
#include "imaging/drive_info.h"
#include "platform/device_monitor.h"
#include "ui/main/main_page.h"

namespace forge {
class ReportInfo;
}

namespace forge::ui {

class ButtonUI;
class CDiskListUI;
class ListRow;

// Refresh timers of the disk list, started by device changes.
inline constexpr int kDiskArrivalTimer = 0;
inline constexpr int kDiskRemovalTimer = 1;
inline constexpr int kDiskRefreshDelayMs = 5000;

enum class DiskFillMode { Full = 0, Arrival = 1, Removal = 2 };

class CByteBackupPage : public CMainPage {
 public:
  // `reports`: the record the page's reports are written from; not owned.
  CByteBackupPage(CMainWnd& frame, ReportInfo& reports);

  void Bind() override;
  bool OnListItemDbClick(Notification& notification) override;
  // A disk came or went (also while a job window is open).
  void OnDeviceChange(DeviceChangeKind kind);

  // Lists the disks again: all rows anew (Full), rows of disks not shown yet (Arrival), or
  // without the disks that lost a record (Removal).
  void FillDiskList(DiskFillMode mode);

  // The listing the rows were made from, in the inventory's order.
  const std::vector<DriveInfo>& DriveRecords() const { return driveRecords_; }
  // The record a partition row shows; null for disk rows and rows of other lists.
  static std::shared_ptr<const DriveInfo> RecordOf(const ListRow* row);

 private:
  // What a copy reads: a partition or gap (its record), or a whole disk.
  struct BackupSource {
    std::shared_ptr<const DriveInfo> record;
    std::int32_t diskNumber = -1;
    std::uint64_t sizeBytes = 0;  // what the image will take
    QString fileName;             // proposed by the save dialog
  };

  void OnTimer(Notification& notification);
  void OnCreateImage();
  BackupSource DescribeSelection(const ListRow& row) const;
  // The "Messages" key of the first check the destination fails, or empty.
  std::string CheckDestination(const BackupSource& source, const QString& path) const;
  // Opens the source's disk into `disk`, which may ask the user's permission; false, after
  // telling the user, when this user may not read it. Other failures are left to the copy,
  // which reports them.
  bool CheckPermission(const BackupSource& source, std::unique_ptr<DiskReader>& disk);
  // Copies the source into `path`, reading from `disk` when it is open.
  void RunCopyJob(const BackupSource& source, const QString& path,
                  std::unique_ptr<DiskReader> disk);
  void ShowInformation(const std::string& key, int width, int height);

  ReportInfo& reports_;
  CDiskListUI* diskList_ = nullptr;
  ButtonUI* btnCreateDiskImg_ = nullptr;
  std::vector<DriveInfo> driveRecords_;
  bool openingDisk_ = false;  // a disk is being opened, perhaps waiting for a password
};

}  // namespace forge::ui
