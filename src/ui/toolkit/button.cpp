/*
 * Implements the skin's push buttons and options. ButtonUI tracks hover (hot_) and a left-button
 * press (pushed_) from mouse events, and chooses its status image and colours from those flags,
 * falling back to LabelUI's. A click, Space or Enter goes through Activate, which sends the click
 * notification with the point of the last press. Arrow keys move focus to the button that
 * ArrowNeighbour picks; for plain buttons it picks none, and OptionUI picks other options of its
 * group and activates the one reached. OptionUI adds a selected flag: options without a group
 * toggle, and a grouped option that becomes selected clears the others of its group in the same
 * window.
 */
#include "ui/toolkit/button.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "ui/toolkit/attributes.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {

namespace {

QColor Pick(const QColor& preferred, const QColor& fallback) {
  // An invalid colour means the attribute was not set, so the fallback applies.
  return preferred.isValid() ? preferred : fallback;
}

// The shown, enabled buttons of the window that `accepts` takes, in the window's order, and the
// one after or before `from` among them (wrapping around).
template <class Accepts>
ButtonUI* NeighbourIn(const ButtonUI& from, bool forward, Accepts accepts) {
  // A button outside any window has no neighbours.
  auto* window = from.Window();
  if (!window) return nullptr;
  std::vector<ButtonUI*> buttons;
  for (auto* widget : window->findChildren<QWidget*>()) {
    auto* button = dynamic_cast<ButtonUI*>(widget);
    // The starting button is always collected, even when hidden or disabled, so that its position
    // can be found. Other buttons must be visible, enabled and accepted.
    if (button && (button == &from || (button->isVisible() && button->isEnabled() &&
                                        accepts(*button)))) {
      buttons.push_back(button);
    }
  }
  const auto at = std::find(buttons.begin(), buttons.end(), &from);
  // Fewer than two candidates means the starting button is alone.
  if (buttons.size() < 2 || at == buttons.end()) return nullptr;
  const auto index = static_cast<size_t>(at - buttons.begin());
  // The step wraps around: with three candidates, backward from index 0 gives (0 + 3 − 1) % 3 = 2,
  // and forward from index 2 gives 0.
  const size_t next = forward ? (index + 1) % buttons.size()
                              : (index + buttons.size() - 1) % buttons.size();
  return buttons[next];
}

}  // namespace

ButtonUI::ButtonUI(QWidget* parent) : LabelUI(parent) {
  SetTextAlign(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  // Tab focus only, so clicking a button does not move the keyboard focus to it.
  setFocusPolicy(Qt::TabFocus);
}

// Image attributes store the name and reach the update below. Colour attributes return what
// ReadColor reports, without calling update here. Unknown names go to LabelUI.
bool ButtonUI::SetAttribute(const QString& name, const QString& value) {
  if (name == u"normalimage") {
    normalImage_ = value;
  } else if (name == u"hotimage") {
    hotImage_ = value;
  } else if (name == u"pushedimage") {
    pushedImage_ = value;
  } else if (name == u"disabledimage") {
    disabledImage_ = value;
  } else if (name == u"hotbkcolor") {
    return ReadColor(value, hotBkColor_);
  } else if (name == u"pushedbkcolor") {
    return ReadColor(value, pushedBkColor_);
  } else if (name == u"hottextcolor") {
    return ReadColor(value, hotTextColor_);
  } else if (name == u"pushedtextcolor") {
    return ReadColor(value, pushedTextColor_);
  } else if (name == u"hotbordercolor") {
    return ReadColor(value, hotBorderColor_);
  } else {
    return LabelUI::SetAttribute(name, value);
  }
  update();
  return true;
}

bool ButtonUI::Activate() {
  // A hidden or disabled button sends nothing and reports false. lastPress_ is sent even for
  // keyboard activation, when it is the point of the last mouse press.
  if (!IsVisible() || !isEnabled()) return false;
  Notify(QString::fromUtf16(notify::kClick), 0, 0, lastPress_);
  return true;
}

// Each step falls through when DrawImage draws nothing. For example, a pushed button without a
// pushed image but with a hot image shows the hot image.
void ButtonUI::PaintStatusImage(QPainter& painter) {
  if (!isEnabled() && DrawImage(painter, disabledImage_)) return;
  if (isEnabled() && pushed_ && DrawImage(painter, pushedImage_)) return;
  if (isEnabled() && (hot_ || pushed_) && DrawImage(painter, hotImage_)) return;
  DrawImage(painter, normalImage_);
}

QColor ButtonUI::CurrentBkColor() const {
  if (isEnabled() && pushed_ && pushedBkColor_.isValid()) return pushedBkColor_;
  if (isEnabled() && (hot_ || pushed_) && hotBkColor_.isValid()) return hotBkColor_;
  return LabelUI::CurrentBkColor();
}

QColor ButtonUI::CurrentBorderColor() const {
  // The hot border is used while the button is hovered or held, if set.
  if (isEnabled() && (hot_ || pushed_)) return Pick(hotBorderColor_, LabelUI::CurrentBorderColor());
  return LabelUI::CurrentBorderColor();
}

QColor ButtonUI::CurrentTextColor() const {
  if (isEnabled() && pushed_ && pushedTextColor_.isValid()) return pushedTextColor_;
  if (isEnabled() && (hot_ || pushed_) && hotTextColor_.isValid()) return hotTextColor_;
  return LabelUI::CurrentTextColor();
}

void ButtonUI::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored so the event passes on to the parent.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pushed_ = true;
  // The press point is kept in window coordinates for the click notification.
  if (auto* window = Window()) lastPress_ = mapTo(window, event->position().toPoint());
  update();
  event->accept();
}

void ButtonUI::mouseReleaseEvent(QMouseEvent* event) {
  // A release counts only if the press started on this button.
  if (event->button() != Qt::LeftButton || !pushed_) {
    event->ignore();
    return;
  }
  pushed_ = false;
  update();
  event->accept();
  // Only a release inside the button activates it, so dragging off before releasing cancels the
  // click.
  if (rect().contains(event->position().toPoint())) Activate();
}

void ButtonUI::enterEvent(QEnterEvent* event) {
  hot_ = true;
  update();
  LabelUI::enterEvent(event);
}

void ButtonUI::leaveEvent(QEvent* event) {
  hot_ = false;
  update();
  LabelUI::leaveEvent(event);
}

void ButtonUI::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    // Auto-repeat events are accepted but do not activate, so holding Space clicks only once.
    if (!event->isAutoRepeat()) Activate();
    event->accept();
    return;
  }
  // Down and Right step forwards; Up and Left step backwards.
  const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
  const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
  if (forward || backward) {
    if (ButtonUI* next = ArrowNeighbour(forward)) {
      next->setFocus(Qt::TabFocusReason);
      // Reaching an option by arrow key selects it, as radio buttons do; without a neighbour the
      // key goes to LabelUI.
      if (dynamic_cast<OptionUI*>(next)) next->Activate();
      event->accept();
      return;
    }
  }
  LabelUI::keyPressEvent(event);
}

// Plain buttons have no arrow neighbour, so arrow keys go to LabelUI.
ButtonUI* ButtonUI::ArrowNeighbour(bool) const { return nullptr; }

// Picks the next or previous shown, enabled button whose class name equals this one's, wrapping
// around.
ButtonUI* ButtonUI::NextOfClass(bool forward) const {
  const QString wanted = GetClass();
  return NeighbourIn(*this, forward,
                     [&wanted](const ButtonUI& other) { return other.GetClass() == wanted; });
}

void ButtonUI::focusInEvent(QFocusEvent* event) {
  LabelUI::focusInEvent(event);
  // Repaints so that the focus ring appears or disappears.
  update();
}

void ButtonUI::focusOutEvent(QFocusEvent* event) {
  LabelUI::focusOutEvent(event);
  update();
}

void ButtonUI::PaintBorder(QPainter& painter) {
  LabelUI::PaintBorder(painter);
  if (!hasFocus()) return;
  // The focus ring is drawn over the border, only while the button has focus.
  PaintFocusRing(painter);
}

void ButtonUI::OnEnabledChanged() {
  // Clearing hover and press on disable keeps the button from coming back looking pressed when it
  // is enabled again.
  if (!IsEnabled()) pushed_ = hot_ = false;
  update();
}

OptionUI::OptionUI(QWidget* parent) : ButtonUI(parent) {}

bool OptionUI::SetAttribute(const QString& name, const QString& value) {
  if (name == u"group") {
    group_ = value;
  } else if (name == u"selected") {
    bool selected = false;
    if (!ReadBool(value, selected)) return false;
    // Layout values set the state without notifying anybody.
    Selected(selected, false);
  } else if (name == u"selectedimage") {
    selectedImage_ = value;
  } else if (name == u"selectedhotimage") {
    selectedHotImage_ = value;
  } else if (name == u"selectedbkcolor") {
    return ReadColor(value, selectedBkColor_);
  } else if (name == u"selectedhotbkcolor") {
    return ReadColor(value, selectedHotBkColor_);
  } else if (name == u"selectedtextcolor") {
    return ReadColor(value, selectedTextColor_);
  } else if (name == u"selectedbordercolor") {
    return ReadColor(value, selectedBorderColor_);
  } else {
    return ButtonUI::SetAttribute(name, value);
  }
  update();
  return true;
}

bool OptionUI::Activate() {
  if (!ButtonUI::Activate()) return false;
  // Without a group the option toggles. With a group it is always selected, so clicking a selected
  // radio keeps it selected. The click notification goes out before the selection changes.
  Selected(group_.isEmpty() ? !selected_ : true);
  return true;
}

ButtonUI* OptionUI::ArrowNeighbour(bool forward) const {
  // Only grouped options step by arrow keys, and only among options of the same group.
  if (group_.isEmpty()) return nullptr;
  return NeighbourIn(*this, forward, [this](const ButtonUI& other) {
    const auto* option = dynamic_cast<const OptionUI*>(&other);
    return option && option->group_ == group_;
  });
}

void OptionUI::Selected(bool selected, bool sendNotification) {
  // An unchanged state returns at once; this also ends the recursion when the rest of the group is
  // cleared.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
  // The checked-state change is announced only while an accessibility client is active.
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
  if (!group_.isEmpty()) {
    // Deselecting a grouped option leaves the rest of its group alone.
    if (!selected) return;
    if (auto* window = Window()) {
      for (auto* widget : window->findChildren<QWidget*>()) {
        auto* other = dynamic_cast<OptionUI*>(widget);
        // Each cleared option runs this method itself, so it repaints and sends its own
        // notification when sendNotification is set.
        if (other && other != this && other->group_ == group_)
          other->Selected(false, sendNotification);
      }
    }
  }
  // The notification is sent after the rest of the group has been updated.
  if (sendNotification) Notify(QString::fromUtf16(notify::kSelectChanged));
}

void OptionUI::PaintStatusImage(QPainter& painter) {
  if (selected_) {
    // A selected option tries its hovered image, then its selected image, then the button's
    // images.
    if (isEnabled() && IsHot() && DrawImage(painter, selectedHotImage_)) return;
    if (DrawImage(painter, selectedImage_)) return;
  }
  ButtonUI::PaintStatusImage(painter);
}

QColor OptionUI::CurrentBkColor() const {
  if (selected_) {
    // While selected, the hovered colour applies only when the option is enabled; otherwise the
    // plain selected colour applies.
    if (isEnabled() && IsHot() && selectedHotBkColor_.isValid()) return selectedHotBkColor_;
    if (selectedBkColor_.isValid()) return selectedBkColor_;
  }
  return ButtonUI::CurrentBkColor();
}

QColor OptionUI::CurrentBorderColor() const {
  // The selected border applies even when the option is disabled, unlike the selected text colour.
  if (selected_ && selectedBorderColor_.isValid()) return selectedBorderColor_;
  return ButtonUI::CurrentBorderColor();
}

QColor OptionUI::CurrentTextColor() const {
  if (selected_ && isEnabled() && selectedTextColor_.isValid()) return selectedTextColor_;
  return ButtonUI::CurrentTextColor();
}

}  // namespace forge::ui
