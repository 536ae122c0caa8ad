/*
 * ComboUI lays a Qt combo box over the whole control. The combo box draws nothing of the closed
 * box, so the control's own label painting shows through, with a chevron added and a focus ring
 * drawn while the combo box has the focus. The box's currentIndexChanged signal copies the
 * position into current_ and its text into the label. quiet_ holds back "itemselect" while entries
 * are added, cleared or selected without notification. ApplyLook copies the font, text colour, row
 * height and highlight colour into the open list's style sheet.
 */
#include "ui/toolkit/combo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/toolkit/attributes.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {

// Qt's combo box supplies the open list and the keyboard; the control draws the closed box.
class ComboUI::DropDown : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  // The empty paint leaves the closed box to the control's painting underneath, while the combo
  // box still takes the clicks and keys.
  void paintEvent(QPaintEvent*) override {}
  // The control draws the focus ring of the box.
  void focusInEvent(QFocusEvent* event) override {
    QComboBox::focusInEvent(event);
    // The parent repaints because its PaintBorder draws or drops the ring according to
    // box_->hasFocus().
    parentWidget()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QComboBox::focusOutEvent(event);
    parentWidget()->update();
  }
};

ComboUI::ComboUI(QWidget* parent) : LabelUI(parent), box_(new DropDown(this)) {
  // Tab reaches the list; a click opens it without moving the focus.
  box_->setFocusPolicy(Qt::TabFocus);
  box_->setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The right padding of 28 keeps the text clear of the chevron, which spans from 20 to 12 pixels
  // left of the right edge.
  SetAttribute(QStringLiteral("textpadding"), QStringLiteral("8,0,28,0"));
  QObject::connect(box_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The handler also runs while quiet_ is set, so current_ and the text always follow the box;
    // only the notification is held back. Index -1 gives an empty text.
    const int old = current_;
    current_ = index;
    SetText(box_->itemText(index));
    // Selecting 2 while 0 was selected sends wParam 2 and lParam 0.
    if (!quiet_ && old != index) Notify(QString::fromUtf16(notify::kItemSelect), index, old);
  });
  ApplyLook();
}

bool ComboUI::SetAttribute(const QString& name, const QString& value) {
  bool ok = true;
  if (name == u"itemheight") {
    int height = 0;
    // A height of zero or below, or an unreadable value, is refused and the old height stays.
    ok = ReadInt(value, height) && height > 0;
    if (ok) itemHeight_ = height;
  } else if (name == u"itemhotbkcolor") {
    ok = ReadColor(value, itemHotBkColor_);
  } else if (name == u"arrowcolor") {
    ok = ReadColor(value, arrowColor_);
  } else {
    ok = LabelUI::SetAttribute(name, value);
  }
  // The look is rebuilt after every attribute, failed or not, so a font or text colour set through
  // LabelUI reaches the open list.
  ApplyLook();
  return ok;
}

int ComboUI::AddItem(const QString& text, const QString& userData) {
  const bool wasQuiet = quiet_;
  // With nothing selected, Qt's automatic pick of the first entry is undone, so the combo stays at
  // -1 with an empty text. An existing selection is left as it is. wasQuiet keeps an outer quiet
  // caller quiet.
  const bool noneSelected = current_ < 0;
  quiet_ = true;  // Qt selects the first entry added; that is no selection by anybody
  box_->addItem(text, userData);
  if (noneSelected) {
    box_->setCurrentIndex(-1);
    current_ = -1;
    SetText({});
  }
  quiet_ = wasQuiet;
  return box_->count() - 1;
}

void ComboUI::RemoveAll() {
  // clear() emits the signal with -1; quiet_ keeps that from sending "itemselect".
  quiet_ = true;
  box_->clear();
  current_ = -1;
  SetText({});
  quiet_ = false;
}

int ComboUI::ItemCount() const { return box_->count(); }

QString ComboUI::ItemText(int index) const { return box_->itemText(index); }

QString ComboUI::ItemUserData(int index) const { return box_->itemData(index).toString(); }

int ComboUI::CurSel() const { return current_; }

bool ComboUI::SelectItem(int index, bool sendNotification) {
  // -1 clears the selection, and anything outside -1 to count-1 is refused without touching the
  // box.
  if (index < -1 || index >= box_->count()) return false;
  // Only the notification depends on this flag; current_ and the text still update through the
  // signal handler.
  quiet_ = !sendNotification;
  box_->setCurrentIndex(index);
  quiet_ = false;
  return true;
}

QComboBox* ComboUI::ComboBox() const { return box_; }

void ComboUI::PaintText(QPainter& painter) {
  LabelUI::PaintText(painter);
  // The chevron.
  const QPointF centre(width() - 16, height() / 2.0);
  QPainterPath chevron;
  chevron.moveTo(centre + QPointF(-4, -2));
  chevron.lineTo(centre + QPointF(0, 2));
  chevron.lineTo(centre + QPointF(4, -2));
  // A disabled control draws the chevron in a fixed grey instead of arrowcolor.
  QPen pen(isEnabled() ? arrowColor_ : QColor(0xFFB0B8C1), 1.6);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(chevron);
  painter.restore();
}

void ComboUI::PaintBorder(QPainter& painter) {
  LabelUI::PaintBorder(painter);
  if (box_->hasFocus()) PaintFocusRing(painter);
}

void ComboUI::resizeEvent(QResizeEvent* event) {
  LabelUI::resizeEvent(event);
  // The combo box covers the whole control, so a click anywhere on it opens the list.
  box_->setGeometry(rect());
}

void ComboUI::changeEvent(QEvent* event) {
  LabelUI::changeEvent(event);
  // The list's font and colours are read again after the control moves to another parent.
  if (event->type() == QEvent::ParentChange) ApplyLook();
}

void ComboUI::ApplyLook() {
  box_->setFont(Font());
  const QColor text = TextColor();
  // Rows are at least itemheight pixels tall, and the selected row and the hovered row share
  // itemhotbkcolor.
  box_->view()->setStyleSheet(
      QStringLiteral("QAbstractItemView { background: #FFFFFF; color: %1; border: 1px solid "
                     "#CBD2D9; outline: 0; padding: 2px; }"
                     "QAbstractItemView::item { min-height: %2px; padding: 0 6px; }"
                     "QAbstractItemView::item:selected, QAbstractItemView::item:hover "
                     "{ background: %3; color: %1; }")
          .arg(text.name(), QString::number(itemHeight_), itemHotBkColor_.name()));
}

}  // namespace forge::ui
