// CByteBackupPage, the Byte Backup page (tab 1): the disks with their volumes and gaps in
// "DiskList", and "BtnCreateDiskImg", which copies the selected one into an image file.
//
// Disks that come and go start the list's refresh timers: one for arrivals, one for removals,
// each firing 5 seconds after the last change of its kind.
#pragma once

#include "platform/device_monitor.h"
#include "ui/main/main_page.h"

namespace forge::ui {

class ButtonUI;
class ListUI;

// Refresh timers of the disk list, started by device changes.
inline constexpr int kDiskArrivalTimer = 0;
inline constexpr int kDiskRemovalTimer = 1;
inline constexpr int kDiskRefreshDelayMs = 5000;

class CByteBackupPage : public CMainPage {
 public:
  using CMainPage::CMainPage;

  void Bind() override;
  // A disk came or went (also while a job window is open).
  void OnDeviceChange(DeviceChangeKind kind);

 private:
  ListUI* diskList_ = nullptr;
  ButtonUI* btnCreateDiskImg_ = nullptr;
};

}  // namespace forge::ui
