/*
 * Exposes the skin engine's controls to Qt's accessibility framework through a factory that Qt
 * asks whenever it needs an interface for an object. SkinAccessibleFactory checks the widget's
 * type in a fixed order: SkinWindow, ProgressUI, any other ControlUI, and then three Qt widgets
 * inside skin controls (a ListUI's row view, the QComboBox in a ComboUI and the QLineEdit in an
 * EditUI). Every role, name, state and action is computed from the live control on each query, so
 * nothing has to be refreshed after a change. Names come from AccessibleName, and a role stored by
 * SetAccessibleRole overrides the role that RoleOf picks from the class.
 */
#include "ui/toolkit/accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>
#include <algorithm>
#include <optional>

#include "ui/toolkit/accessible_list.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/combo.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/markup.h"
#include "ui/toolkit/menu.h"
#include "ui/toolkit/progress.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {

namespace {

// The dynamic property that holds a role set by SetAccessibleRole, stored as an int; RoleOverride
// reads it back.
constexpr char kRoleProperty[] = "forgeAccessibleRole";

// An invalid QVariant means the property was never set, so the role from the class applies.
std::optional<QAccessible::Role> RoleOverride(const QWidget& widget) {
  const QVariant role = widget.property(kRoleProperty);
  if (!role.isValid()) return std::nullopt;
  return static_cast<QAccessible::Role>(role.toInt());
}

// The text of the label in front of a control in its container, for controls whose own text is
// their content (edits, combo boxes, lists).
QString LabelInFront(const ControlUI& control) {
  // A control outside a container has nothing in front of it, so it gets no label name.
  const ContainerUI* container = control.Container();
  if (!container) return {};
  // Walks backwards from the item just before the control. Hidden items are skipped, labels with
  // empty text are passed over, and the first visible item that is not a plain label ends the
  // search empty. For example, with [Label "Path:", hidden Button, Edit] the edit is named
  // "Path:".
  for (int index = container->IndexOf(&control) - 1; index >= 0; --index) {
    const ControlUI* item = container->ItemAt(index);
    if (!item->IsVisible()) continue;
    const auto* label = dynamic_cast<const LabelUI*>(item);
    // ButtonUI derives from LabelUI, so the label cast alone would accept a button; the extra
    // check keeps a button's caption from naming the control after it.
    if (!label || dynamic_cast<const ButtonUI*>(item)) return {};
    const QString text = PlainText(label->Text());
    if (!text.isEmpty()) return text;
  }
  return {};
}

// For edits, combo boxes and lists, Text() is what the user typed or chose, so AccessibleName must
// not announce it as the name.
bool TextIsContent(const ControlUI& control) {
  return dynamic_cast<const EditUI*>(&control) || dynamic_cast<const ComboUI*>(&control) ||
         dynamic_cast<const ListUI*>(&control);
}

// Classes are tested from the most specific down. OptionUI derives from ButtonUI and ButtonUI from
// LabelUI, so the option test must come before the button test and the button test before the
// label test; otherwise options would read as buttons and buttons as static text.
QAccessible::Role RoleOf(const ControlUI& control) {
  if (dynamic_cast<const MenuElementUI*>(&control)) return QAccessible::MenuItem;
  if (dynamic_cast<const CheckBoxUI*>(&control)) return QAccessible::CheckBox;
  if (const auto* option = dynamic_cast<const OptionUI*>(&control)) {
    // An option without a group toggles on its own when activated, so it is a check box. A grouped
    // option clears the rest of its group when selected, so it is a radio button.
    return option->Group().isEmpty() ? QAccessible::CheckBox : QAccessible::RadioButton;
  }
  if (dynamic_cast<const ButtonUI*>(&control)) return QAccessible::Button;
  if (dynamic_cast<const ProgressUI*>(&control)) return QAccessible::ProgressBar;
  if (dynamic_cast<const ListHeaderItemUI*>(&control)) return QAccessible::ColumnHeader;
  if (dynamic_cast<const ComboUI*>(&control) || dynamic_cast<const EditUI*>(&control)) {
    return QAccessible::Grouping;
  }
  if (const auto* label = dynamic_cast<const LabelUI*>(&control)) {
    // A label whose only content is a background image is a graphic. Any other label is static
    // text, even an empty one.
    return label->Text().isEmpty() && !label->BkImage().isEmpty() ? QAccessible::Graphic
                                                                 : QAccessible::StaticText;
  }
  if (dynamic_cast<const MenuUI*>(&control)) return QAccessible::PopupMenu;
  if (dynamic_cast<const ContainerUI*>(&control)) return QAccessible::Pane;
  // Plain controls: a pane, or a graphic when they paint a background image.
  return control.BkImage().isEmpty() ? QAccessible::Pane : QAccessible::Graphic;
}

// The interface of every ControlUI that has no more specific one. The role, name, description,
// state and actions are all read from the control each time they are asked for.
class ControlAccessible : public QAccessibleWidget {
 public:
  // The role given to the base class is only the initial one: role() computes it again on each
  // query, so a later SetAccessibleRole takes effect.
  explicit ControlAccessible(ControlUI* control) : QAccessibleWidget(control, RoleOf(*control)) {}

  ControlUI* Control() const { return static_cast<ControlUI*>(widget()); }

  QAccessible::Role role() const override {
    // value_or evaluates RoleOf even when an override is present; the override still wins.
    return RoleOverride(*widget()).value_or(RoleOf(*Control()));
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return AccessibleName(*Control());
    if (t == QAccessible::Description) {
      const QString tip = Control()->toolTip();
      // When AccessibleName fell back to the tooltip, the description would repeat the name, so it
      // is left empty.
      return tip == AccessibleName(*Control()) ? QString() : tip;
    }
    return QAccessibleWidget::text(t);
  }

  // Options report checkable and checked from their selection. Buttons report pressed while
  // IsPushed says they are held.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const auto* option = dynamic_cast<const OptionUI*>(Control())) {
      state.checkable = true;
      state.checked = option->IsSelected();
    }
    if (const auto* button = dynamic_cast<const ButtonUI*>(Control())) {
      state.pressed = button->IsPushed();
    }
    return state;
  }

  // Press, and toggle for options, are offered only while the button is enabled; Qt's own widget
  // actions follow them.
  QStringList actionNames() const override {
    QStringList names;
    auto* button = dynamic_cast<ButtonUI*>(Control());
    if (button && button->isEnabled()) {
      names << pressAction();
      if (dynamic_cast<OptionUI*>(button)) names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& actionName) override {
    auto* button = dynamic_cast<ButtonUI*>(Control());
    if (button && (actionName == pressAction() || actionName == toggleAction())) {
      // Options are activated at once, so a state query right after the action already sees the
      // new checked state.
      if (dynamic_cast<OptionUI*>(button)) {
        button->Activate();
        return;
      }
      // A button's click may run a window modally (a question, a job): the press is answered
      // at once and the click follows from the event loop, or the assistive tool waiting for
      // the answer would find the program hung until the window closed.
      QMetaObject::invokeMethod(
          button, [guard = QPointer<ButtonUI>(button)] {
            // The guard drops the call if the button was destroyed or disabled before the event
            // loop runs it.
            if (guard && guard->isEnabled()) guard->Activate();
          },
          Qt::QueuedConnection);
      return;
    }
    // Any other action name, for example a focus action, goes to Qt's widget handling.
    QAccessibleWidget::doAction(actionName);
  }

  QStringList keyBindingsForAction(const QString& actionName) const override {
    // These match ButtonUI::keyPressEvent, which activates on Space, Return and Enter when no
    // modifier is held.
    if (actionName == pressAction()) return {QStringLiteral("Space"), QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
  }
};

// Adds Qt's value interface to the control interface so that readers get the bar's value, minimum
// and maximum.
class ProgressAccessible : public ControlAccessible, public QAccessibleValueInterface {
 public:
  explicit ProgressAccessible(ProgressUI* progress) : ControlAccessible(progress) {}

  ProgressUI* Progress() const { return static_cast<ProgressUI*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Without this override Qt could not reach the value interface, because the base class does
    // not know about the extra parent.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return ControlAccessible::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      // The value text is the filled share as a rounded percentage: a share of 0.456 gives "46%".
      return QStringLiteral("%1%").arg(qRound(Progress()->FilledShare() * 100));
    }
    return ControlAccessible::text(t);
  }
  QVariant currentValue() const override {
    // The value is clamped into the bar's range, so a value of 120 with a maximum of 100 reports
    // 100.
    return std::clamp(Progress()->Value(), Progress()->Minimum(), Progress()->Maximum());
  }
  void setCurrentValue(const QVariant&) override {}  // shown, not edited
  QVariant maximumValue() const override { return Progress()->Maximum(); }
  QVariant minimumValue() const override { return Progress()->Minimum(); }
  QVariant minimumStepSize() const override { return 1; }
};

// The drop-down inside a ComboUI: the combo box the user works with.
class DropDownAccessible : public QAccessibleWidget {
 public:
  // combo_ is a QPointer: once the ComboUI is gone the name becomes empty and the disabled flag is
  // no longer forced.
  DropDownAccessible(QComboBox* box, ComboUI* combo)
      : QAccessibleWidget(box, QAccessible::ComboBox), combo_(combo) {}

  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
  QAccessibleInterface* Entries() const {
    // The interface of the popup's item view, or null when the box has no view.
    return Box()->view() ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return combo_ ? AccessibleName(*combo_) : QString();
    if (t == QAccessible::Value) return Box()->currentText();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // Expanded means the popup's view is visible at the moment of the query.
    state.expanded = Box()->view() && Box()->view()->isVisible();
    state.collapsed = !state.expanded;
    // The disabled flag comes from the outer ComboUI as well as from the inner box.
    if (combo_ && !combo_->isEnabled()) state.disabled = true;
    return state;
  }
  // The entries, as the list the box opens: a reader announces the chosen one from there, and
  // a user can hear what there is to choose before opening it.
  int childCount() const override { return Entries() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? Entries() : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Entries() can be null, so a null child must not match it as index 0.
    return child != nullptr && child == Entries() ? 0 : -1;
  }
  QStringList actionNames() const override {
    QStringList names;
    // Both press and show-menu are offered only while the box is enabled.
    if (Box()->isEnabled()) names << pressAction() << showMenuAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& actionName) override {
    if (actionName == pressAction() || actionName == showMenuAction()) {
      // Both actions only open the popup; no action closes it.
      Box()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(actionName);
  }

 private:
  QPointer<ComboUI> combo_;
};

// The interface of a skin window. Its role and name are worked out on each query.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(SkinWindow* window)
      : QAccessibleWidget(window, QAccessible::Window) {}

  SkinWindow* Window() const { return static_cast<SkinWindow*>(widget()); }

  QAccessible::Role role() const override {
    if (auto role = RoleOverride(*widget())) return *role;
    // A window with an owner reports as a dialog, unless a role override is set.
    return Window()->Owner() ? QAccessible::Dialog : QAccessible::Window;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      // The window title comes first. Without one, the text of a control named "title" is used,
      // stripped of markup.
      if (!Window()->windowTitle().isEmpty()) return Window()->windowTitle();
      if (const ControlUI* title = Window()->FindControl(QStringLiteral("title"))) {
        return PlainText(title->Text());
      }
      return {};
    }
    if (t == QAccessible::Description) {
      // The text of a control named "message" becomes the description. Without such a control the
      // query falls through to Qt's widget description.
      if (const ControlUI* message = Window()->FindControl(QStringLiteral("message"))) {
        return PlainText(message->Text());
      }
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* SkinAccessibleFactory(const QString& className, QObject* object) {
  // Qt calls the factory for any object. Returning null for non-widgets leaves them to other
  // factories.
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // ProgressUI is tested before ControlUI because it is a ControlUI too: ProgressAccessible passes
  // it to ControlAccessible's constructor.
  if (auto* window = dynamic_cast<SkinWindow*>(widget)) return new WindowAccessible(window);
  if (auto* progress = dynamic_cast<ProgressUI*>(widget)) return new ProgressAccessible(progress);
  if (auto* control = dynamic_cast<ControlUI*>(widget)) return new ControlAccessible(control);
  QWidget* parent = widget->parentWidget();
  // Only the QTreeView whose grandparent is a ListUI, and which is that list's View(), is taken
  // over.
  if (className == u"QTreeView" && parent) {
    // A list's row view sits in the list's body.
    if (auto* list = dynamic_cast<ListUI*>(parent->parentWidget()); list && list->View() == widget) {
      return MakeListAccessible(*list);
    }
  }
  if (className == u"QComboBox") {
    // The drop-down is taken over only when its direct parent is a ComboUI.
    if (auto* combo = dynamic_cast<ComboUI*>(parent)) {
      return new DropDownAccessible(static_cast<QComboBox*>(widget), combo);
    }
  }
  if (className == u"QLineEdit") {
    // Qt's own line edit interface serves; it takes the name of the label in front. Naming
    // announces the name, which asks for this interface again: so not from in here.
    if (auto* edit = dynamic_cast<EditUI*>(parent); edit && widget->accessibleName().isEmpty()) {
      // The name is set from the event loop so that the setter does not ask for this interface
      // again while the factory is still running. Once set, accessibleName() is non-empty and the
      // call is not scheduled again.
      QMetaObject::invokeMethod(
          widget, [widget, edit] { widget->setAccessibleName(AccessibleName(*edit)); },
          Qt::QueuedConnection);
    }
  }
  // Null lets Qt's own factories and built-in interfaces serve the widget.
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  // A function-local flag, so the factory is registered once per process.
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Factories installed later are asked first, so these come before Qt's own widget classes.
  QAccessible::installFactory(&SkinAccessibleFactory);
}

// The role is stored as an int in a dynamic property. The control and window interfaces read it on
// every role() query, so it can be set before or after an interface exists.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role) {
  widget.setProperty(kRoleProperty, static_cast<int>(role));
}

// Joins the text runs of the parsed markup. Spaces and line breaks become a single space, images
// are dropped, and simplified() collapses and trims the whitespace. For example, the runs Text
// "Save", LineBreak, Text " all" give "Save all".
QString PlainText(const QString& markupText) {
  QString plain;
  for (const MarkupRun& run : ParseMarkup(markupText)) {
    switch (run.kind) {
      case MarkupRun::Kind::Text:
        plain += run.text;
        break;
      case MarkupRun::Kind::Space:
      case MarkupRun::Kind::LineBreak:
        plain += u' ';
        break;
      case MarkupRun::Kind::Image:
        break;
    }
  }
  return plain.simplified();
}

// Order: an explicit accessible name; then the control's own text, unless that text is its
// content; then the tooltip; then, for content controls only, the label in front. A button with
// both text and tooltip is named by its text and described by its tooltip.
QString AccessibleName(const ControlUI& control) {
  if (!control.accessibleName().isEmpty()) return control.accessibleName();
  if (!TextIsContent(control)) {
    const QString text = PlainText(control.Text());
    if (!text.isEmpty()) return text;
  }
  if (!control.toolTip().isEmpty()) return control.toolTip();
  return TextIsContent(control) ? LabelInFront(control) : QString();
}

}  // namespace forge::ui
