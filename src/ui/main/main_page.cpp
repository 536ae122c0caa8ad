/*
 * Looks up a page's control by name in the frame, which answers null when there is none.
 */
#include "ui/main/main_page.h"

#include "ui/main/main_wnd.h"

namespace forge::ui {

ControlUI* CMainPage::Find(const char16_t* name) const {
  return frame_.FindControl(QString::fromUtf16(name));
}

}  // namespace forge::ui
