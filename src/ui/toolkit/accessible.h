// The skin engine on Qt's accessibility interfaces, and so on the desktop's accessibility bus:
// screen readers hear the controls and automation tools find them by role and name.
//
// What each control class shows:
//   ButtonUI          push button; action "press" does what a click does
//   OptionUI          radio button when it has a group, otherwise a check box; state checked;
//                     actions "press" and "toggle" do what a click does
//   CheckBoxUI        check box, as an option without a group
//   MenuElementUI     menu item; "press" chooses it
//   MenuUI            popup menu
//   LabelUI, TextUI   static text (a label with only a picture: a graphic)
//   ListHeaderItemUI  column header
//   ProgressUI        progress bar, with its value, minimum and maximum
//   ComboUI           its drop-down is a combo box: the current entry as value, "press" opens
//                     the list
//   EditUI            its line edit is editable text
//   ListUI            its row view is a table (a tree when the list implements ExpandableRows,
//                     see accessible_list.h) of rows and cells
//   containers        panels; plain controls: panels, or graphics when they show a picture
//   SkinWindow        window; a window with an owner is a dialog; SetAccessibleRole changes it
//                     (message boxes are alerts)
// Names are the visible texts in the active language, read when asked (inline markup
// removed). A control without a text of its own takes its tooltip; combo boxes and edits take
// the text of the label in front of them. Every state a click can change (checked, selected,
// expanded, enabled, focused, shown) is read from the control when asked.
//
// UI thread only.
#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace forge::ui {

class ControlUI;

// Installs the accessible interfaces of the skin engine's controls in front of Qt's own. Needs
// the application object; later calls do nothing. Every SkinWindow calls it when it is made.
void InstallAccessibleControls();

// Gives a window (or control) another role than its class has, for example an alert for a
// message box.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);

// The name a control shows on the accessibility bus (see above).
QString AccessibleName(const ControlUI& control);

// A text without its inline markup, as a screen reader should say it.
QString PlainText(const QString& markupText);

}  // namespace forge::ui
