#include "ui/main/collection_page.h"

#include <climits>
#include <initializer_list>

#include "app/formatting.h"
#include "ui/main/main_wnd.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/combo.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {

namespace {

void ShowAll(std::initializer_list<ControlUI*> controls, bool visible) {
  for (ControlUI* control : controls) {
    if (control) control->SetVisible(visible);
  }
}

}  // namespace

void CCollectionPage::Bind() {
  fileList_ = Find<ListUI>(u"FileList");
  btnCreateFileIso_ = Find<ButtonUI>(u"BtnCreateFileISO");
  btnBurnIso_ = Find<ButtonUI>(u"BtnBurnISO");
  lblBuildDiscTitle_ = Find(u"LblBuildDiscTitle");
  lblBurnIsoTitle_ = Find(u"LblBurnISOTitle");
  lblCurCapacity_ = Find(u"LblCurCapacity");
  lblMaxCapacity_ = Find(u"LblMaxCapacity");
  toolBar1_ = Find(u"ToolBar1");
  toolBar2_ = Find(u"ToolBar2");
  toolBar3_ = Find(u"ToolBar3");
  comboMediaType_ = Find<ComboUI>(u"ComboMediaType");
  isoCapacity_ = Find<ProgressUI>(u"ISOCapacity");

  const std::pair<const char16_t*, FileSystemChoice> options[] = {
      {u"OptISOT1", FileSystemChoice::IsoJoliet},
      {u"OptISOT2", FileSystemChoice::Iso9660},
      {u"OptISOT3", FileSystemChoice::Udf},
  };
  for (const auto& [option, choice] : options) {
    OnNotify(Find(option), notify::kSelectChanged, [this, choice = choice](Notification& n) {
      auto* sender = dynamic_cast<OptionUI*>(n.sender);
      if (sender && sender->IsSelected()) fileSystem_ = choice;
    });
  }
}

bool CCollectionPage::OnMenuRequest(Notification& notification) {
  if (!fileList_ || notification.sender != fileList_) return false;
  Frame().OpenMenu(QStringLiteral("Menu_Creater.xml"), fileList_, notification.point);
  return true;
}

void CCollectionPage::ShowAs(CollectionUse use) {
  use_ = use;
  if (use == CollectionUse::Creator) {
    ShowAll({lblBuildDiscTitle_, toolBar1_, toolBar3_, btnCreateFileIso_}, true);
    ShowAll({lblBurnIsoTitle_, toolBar2_, btnBurnIso_}, false);
  } else {
    ShowAll({lblBurnIsoTitle_, toolBar1_, toolBar2_, toolBar3_, btnBurnIso_}, true);
    ShowAll({lblBuildDiscTitle_, btnCreateFileIso_}, false);
  }
  RefreshCapacityDisplay();
}

void CCollectionPage::RefreshCapacityDisplay() {
  std::uint64_t limit = 0;
  if (use_ == CollectionUse::Creator) {
    limit = kCreatorMaxBytes;
  } else if (comboMediaType_) {
    const int index = comboMediaType_->CurSel();
    if (index >= 0 && index < static_cast<int>(mediaCapacities_.size())) {
      limit = mediaCapacities_[static_cast<std::size_t>(index)];
    }
  }
  // Without a limit (no disc type chosen) the bar stays empty; above it, the bar is full and
  // the labels still tell the true total.
  int percent = 0;
  if (limit > 0) {
    const double share = static_cast<double>(collectedBytes_) / static_cast<double>(limit) * 100;
    percent = share >= INT_MAX ? INT_MAX : static_cast<int>(share);
  }
  if (lblCurCapacity_) {
    lblCurCapacity_->SetText(QStringLiteral("Total Size: %1").arg(QString::fromStdString(
        FormatSizeText(static_cast<std::int64_t>(collectedBytes_)))));
  }
  if (lblMaxCapacity_) {
    lblMaxCapacity_->SetText(QStringLiteral("Max Size: %1").arg(
        QString::fromStdString(FormatSizeText(static_cast<std::int64_t>(limit)))));
  }
  if (isoCapacity_) isoCapacity_->SetValue(percent);
}

}  // namespace forge::ui
