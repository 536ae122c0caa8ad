// CMainPage, what every page of the main window has in common: the frame it lives in, the
// controls it finds there by name, and the hooks through which the frame hands it the
// notifications and commands that concern it.
//
// A page is made by the frame before its layout loads; Bind runs once the controls exist. The
// page does not own its controls (the frame's layout does) but owns all of its own state.
// UI thread only.
#pragma once

#include <QString>

#include "ui/toolkit/control.h"
#include "ui/toolkit/notification.h"

namespace forge::ui {

class CMainWnd;

class CMainPage {
 public:
  explicit CMainPage(CMainWnd& frame) : frame_(frame) {}
  virtual ~CMainPage() = default;
  CMainPage(const CMainPage&) = delete;
  CMainPage& operator=(const CMainPage&) = delete;

  // Finds the page's controls and attaches their handlers; once, after the layout has loaded.
  virtual void Bind() = 0;
  // A right click on one of the page's controls that asks for a menu; true when the page opened
  // one.
  virtual bool OnMenuRequest(Notification&) { return false; }
  // A double click on a row of one of the page's lists; true when the page took it.
  virtual bool OnListItemDbClick(Notification&) { return false; }

 protected:
  CMainWnd& Frame() const { return frame_; }
  // The control of that name in the frame, or null.
  ControlUI* Find(const char16_t* name) const;
  template <class T>
  T* Find(const char16_t* name) const {
    return dynamic_cast<T*>(Find(name));
  }

  // Calls `handler` for notifications of `type` sent by `control` (nothing for a null control).
  template <class Handler>
  static void OnNotify(ControlUI* control, const char16_t* type, Handler handler) {
    if (!control) return;
    const QString wanted = QString::fromUtf16(type);
    control->AddNotifyHandler([wanted, handler](Notification& notification) {
      if (notification.type != wanted) return false;
      handler(notification);
      return true;
    });
  }

 private:
  CMainWnd& frame_;
};

}  // namespace forge::ui
