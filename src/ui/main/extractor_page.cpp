#include "ui/main/extractor_page.h"

#include "ui/main/main_wnd.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/list.h"

namespace forge::ui {

void CExtractorPage::Bind() {
  fileTree_ = Find(u"FileTree");
  extractFileList_ = Find<ListUI>(u"ExtractFileList");
  btnLoadIso_ = Find<ButtonUI>(u"BtnLoadISO");
  btnExtractIso_ = Find<ButtonUI>(u"BtnExtractISO");
}

bool CExtractorPage::OnMenuRequest(Notification& notification) {
  ControlUI* sender = notification.sender;
  if (!sender || (sender != fileTree_ && sender != extractFileList_)) return false;
  Frame().OpenMenu(QStringLiteral("Menu_Extractor.xml"), sender, notification.point);
  return true;
}

}  // namespace forge::ui
