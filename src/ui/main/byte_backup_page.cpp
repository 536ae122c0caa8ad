#include "ui/main/byte_backup_page.h"

#include "ui/main/main_wnd.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/list.h"

namespace forge::ui {

void CByteBackupPage::Bind() {
  diskList_ = Find<ListUI>(u"DiskList");
  btnCreateDiskImg_ = Find<ButtonUI>(u"BtnCreateDiskImg");
}

void CByteBackupPage::OnDeviceChange(DeviceChangeKind kind) {
  if (!diskList_) return;
  Frame().SetTimer(diskList_,
                   kind == DeviceChangeKind::Arrival ? kDiskArrivalTimer : kDiskRemovalTimer,
                   kDiskRefreshDelayMs);
}

}  // namespace forge::ui
