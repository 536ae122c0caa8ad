/*
 * Welcome popup that focuses "BtnOk" after the base init and closes with PopupDone when it is
 * clicked; other clicks go to the base.
 */
#include "ui/popups/welcome_wnd.h"

namespace forge::ui {

void CWelComeWnd::InitWindow() {
  CPopUpWnd::InitWindow();
  if (ControlUI* ok = FindControl(QStringLiteral("BtnOk"))) ok->setFocus();
}

void CWelComeWnd::OnClick(Notification& notification) {
  if (notification.sender && notification.sender->Name() == u"BtnOk") {
    Close(PopupDone);
    return;
  }
  SkinWindow::OnClick(notification);
}

}  // namespace forge::ui
