/*
 * Runs a modal, layout-driven box whose buttons and Escape give answer codes: 1 for "okbtn", 2 for
 * "closebtn" or "cancelbtn". ShowMessageBox builds the box on the stack, creates it from the
 * layout, fills the "title" and "message" controls, centres it and returns RunModal's answer, or 0
 * when creation fails.
 */
#include "ui/popups/message_box.h"

#include <QKeyEvent>

#include "ui/toolkit/accessible.h"

namespace forge::ui {

CMessageBox::CMessageBox(const QString& layoutFile) : layoutFile_(layoutFile) {
  SetAccessibleRole(*this, QAccessible::AlertMessage);
}

void CMessageBox::InitWindow() {
  ControlUI* first = FindControl(QStringLiteral("cancelbtn"));
  // Focus falls back to "okbtn" only in layouts without "cancelbtn"; with neither button, nothing
  // is focused here.
  if (!first) first = FindControl(QStringLiteral("okbtn"));
  if (first) first->setFocus();
}

bool CMessageBox::FilterKey(QKeyEvent& event) {
  if (event.key() != Qt::Key_Escape) return false;
  // The answer depends on the layout: 2 where a cancel button exists, else 1.
  Close(FindControl(QStringLiteral("cancelbtn")) ? 2 : 1);
  return true;
}

void CMessageBox::SetTexts(const QString& title, const QString& message) {
  if (auto* control = FindControl(QStringLiteral("title"))) control->SetText(title);
  if (auto* control = FindControl(QStringLiteral("message"))) control->SetText(message);
}

void CMessageBox::Notify(Notification& notification) {
  if (notification.type != QString::fromUtf16(notify::kClick) || !notification.sender) return;
  const QString name = notification.sender->Name();
  if (name == u"closebtn" || name == u"cancelbtn") {
    Close(2);
  } else if (name == u"okbtn") {
    Close(1);
  }
}

int ShowMessageBox(QWidget* owner, const QString& layoutFile, const QString& title,
                   const QString& message, int width, int height) {
  CMessageBox box(layoutFile);
  if (!box.Create(owner, QSize(width, height))) return 0;
  box.SetTexts(title, message);
  box.CenterWindow();
  return box.RunModal();
}

}  // namespace forge::ui
