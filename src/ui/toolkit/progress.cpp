/*
 * Draws a progress bar on top of a label. Attributes set the range, the value and how the fill
 * looks. SetValue hands each change to the UI thread through RunOnUiThread, then repaints and
 * reports the new value to accessibility tools. Painting fills the share of the width that the
 * value covers, using a colour, a gradient or an image, and keeps the bar's rounded ends.
 */
#include "ui/toolkit/progress.h"

#include <QAccessible>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/toolkit/attributes.h"
#include "ui/toolkit/ui_thread.h"

namespace forge::ui {

ProgressUI::ProgressUI(QWidget* parent) : LabelUI(parent) { SetTextAlign(Qt::AlignCenter); }

bool ProgressUI::SetAttribute(const QString& name, const QString& value) {
  bool ok = true;
  if (name == u"min") {
    ok = ReadInt(value, min_);
  } else if (name == u"max") {
    ok = ReadInt(value, max_);
  } else if (name == u"value") {
    ok = ReadInt(value, value_);
  } else if (name == u"forecolor") {
    ok = ReadColor(value, foreColor_);
  } else if (name == u"forecolor2") {
    ok = ReadColor(value, foreColor2_);
  } else if (name == u"foreimage") {
    foreImage_ = value;
  } else {
    // Unknown names go to the label and return without the repaint below.
    return LabelUI::SetAttribute(name, value);
  }
  // Every known attribute triggers a repaint, even one whose value failed to parse; the result
  // only tells the caller whether it parsed.
  update();
  return ok;
}

void ProgressUI::SetValue(int value) {
  RunOnUiThread(this, [this, value] {
    // An unchanged value causes neither a repaint nor an accessibility event.
    if (value_ == value) return;
    value_ = value;
    update();
    if (QAccessible::isActive()) {
      // The reported value is clamped to the range: 150 on 0..100 reports 100.
      QAccessibleValueChangeEvent event(this, std::clamp(value_, min_, max_));
      QAccessible::updateAccessibility(&event);
    }
  });
}

double ProgressUI::FilledShare() const {
  // An empty or inverted range shows nothing filled and avoids a division by zero.
  if (max_ <= min_) return 0;
  // Example: min 0, max 200, value 50 gives 0.25.
  return std::clamp(static_cast<double>(value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void ProgressUI::PaintStatusImage(QPainter& painter) {
  // Rounded to whole pixels: a share of 0.25 on a 101-pixel bar gives 25.25 + 0.5, truncated to
  // 25.
  const int filled = static_cast<int>(FilledShare() * width() + 0.5);
  if (filled <= 0) return;
  const QRect part(0, 0, filled, height());
  painter.save();
  const QSize round = CornerRadius();
  if (!round.isEmpty()) {
    // The filled part keeps the bar's rounded ends: clip to the whole bar, round the part too.
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect()), round.width() / 2.0, round.height() / 2.0);
    painter.setClipPath(bar, Qt::IntersectClip);
  }
  if (foreColor_.isValid()) {
    QBrush brush(foreColor_);
    if (foreColor2_.isValid()) {
      // The gradient spans the whole width, so a partly filled bar shows only the start of the
      // gradient.
      QLinearGradient gradient(0, 0, width(), 0);
      gradient.setColorAt(0, foreColor_);
      gradient.setColorAt(1, foreColor2_);
      brush = QBrush(gradient);
    }
    if (!round.isEmpty()) {
      QPainterPath path;
      // The horizontal radius is capped at half the filled width: a 6-pixel fill with a 20-pixel
      // corner gets radius 3.
      path.addRoundedRect(QRectF(part), std::min(round.width() / 2.0, filled / 2.0),
                          round.height() / 2.0);
      painter.fillPath(path, brush);
    } else {
      painter.fillRect(part, brush);
    }
  }
  if (!foreImage_.isEmpty()) {
    // The image is drawn for the whole control, then clipped to the filled part.
    painter.setClipRect(part, Qt::IntersectClip);
    DrawImage(painter, foreImage_);
  }
  painter.restore();
}

}  // namespace forge::ui
