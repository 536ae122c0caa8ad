// The images of the skin, painted in code so that they are exact at 100 % and 200 % scale.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace forge::skin {

struct SkinArt {
  QString name;  // entry name in the package, "MessageBox/question.png"
  QSize size;    // logical size
  std::function<void(QPainter&)> paint;
};

// Every image the layouts and the program name.
std::vector<SkinArt> AllSkinArt();

// The image painted at `scale` (1 or 2): size * scale pixels.
QImage Render(const SkinArt& art, int scale);

// The disc emblem of the logo, the welcome picture and the program's icon: a ring whose sheen
// runs through DiscSheen() counter-clockwise from kDiscSheenStart degrees (0 at three o'clock),
// lit from the upper left, with white rings at the hub, halfway and the rim. `alpha` 0..255.
inline constexpr qreal kDiscSheenStart = 35;
const std::array<QColor, 5>& DiscSheen();  // the last colour is the first again
void PaintDisc(QPainter& p, QPointF centre, qreal radius, int alpha);

}  // namespace forge::skin
