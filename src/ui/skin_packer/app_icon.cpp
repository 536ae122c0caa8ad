/*
 * Draws the application icon two ways from one set of constants in icon units. RenderAppIcon
 * paints a raster image with QPainter, scaled from kAppIconUnits to the requested side. AppIconSvg
 * writes an SVG document as text from the same constants. Both lay the rounded tile with its
 * diagonal field, then a glow and an offset shadow clipped to the tile, then the disc. The raster
 * path hands the disc to PaintDisc, while the SVG builds it from a base ring, sheen slices, a
 * light overlay and white ring lines.
 */
#include "app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <numbers>

#include "skin_art.h"

namespace forge::skin {
namespace {

// The tile and the disc on it, in icon units.
constexpr QRectF kTile(8, 8, 240, 240);
// The same corner radius serves the painted rounded rect and the SVG's rx.
constexpr qreal kTileCorner = 54;
constexpr QPointF kCentre(128, 128);
// The rings, hub and light derive from this radius; for example the hub is 92 × 0.30 = 27.6.
constexpr qreal kDiscRadius = 92;
// The tile's field, from its top left to its bottom right (the welcome picture's colours).
const QColor kFieldStops[] = {QColor(0x0B, 0x1B, 0x3F), QColor(0x13, 0x2F, 0x7A),
                              QColor(0x1D, 0x4E, 0xD8)};
// Paired index by index with kFieldStops; both loops read three entries.
constexpr qreal kFieldOffsets[] = {0, 0.55, 1};
// A glow behind the disc and a shadow under it.
const QColor kGlow(0x60, 0xA5, 0xFA);
constexpr int kGlowAlpha = 90;
// The glow fades to transparent at radius 150. At the tile's side midpoints, 120 from the centre,
// it is 0.8 of the way there; the clip cuts off the corners.
constexpr qreal kGlowRadius = 150;
constexpr QPointF kShadowOffset(4, 8);
// The shadow's circle reaches 10 beyond the disc, 102 in all, centred at 132, 136.
constexpr qreal kShadowRadius = kDiscRadius + 10;
constexpr int kShadowAlpha = 110;
constexpr qreal kShadowStart = 0.82;
// The white rings of the disc: (radius, alpha, width), as PaintDisc draws them.
struct RingLine {
  qreal radius;
  int alpha;
  qreal width;
};
// Radii 27.6, 50.6 and 90.16 with widths 3.68, 2.3 and 3.68.
constexpr RingLine kRingLines[] = {{kDiscRadius * 0.30, 150, kDiscRadius * 0.04},
                                   {kDiscRadius * 0.55, 90, kDiscRadius * 0.025},
                                   {kDiscRadius * 0.98, 170, kDiscRadius * 0.04}};
constexpr qreal kHubRadius = kDiscRadius * 0.30;
// The light from the upper left.
constexpr QPointF kLightCentre(kCentre.x() - kDiscRadius * 0.35, kCentre.y() - kDiscRadius * 0.45);
constexpr qreal kLightRadius = kDiscRadius * 1.1;
constexpr int kLightAlpha = 60;
// Slices of the sheen in the SVG over a ring in its first colour; each slice reaches into the
// next, so that no seam shows between them, not even at the narrow hub.
constexpr int kSheenSlices = 120;
// Each slice spans its own 360 / 120 = 3 degrees plus 2 degrees of overlap, so slice 0 runs from 0
// to 5 degrees.
constexpr qreal kSliceOverlapDegrees = 2;

// Fills the tile, clips to it for the glow and shadow, then turns clipping off so the disc is
// drawn unclipped; the pen stays off for the shadow ellipse too.
void PaintField(QPainter& p) {
  QPainterPath tile;
  tile.addRoundedRect(kTile, kTileCorner, kTileCorner);
  QLinearGradient field(kTile.topLeft(), kTile.bottomRight());
  for (int i = 0; i < 3; ++i) field.setColorAt(kFieldOffsets[i], kFieldStops[i]);
  p.setPen(Qt::NoPen);
  p.fillPath(tile, field);
  p.setClipPath(tile);
  QRadialGradient glow(kCentre, kGlowRadius);
  QColor glowColour = kGlow;
  glowColour.setAlpha(kGlowAlpha);
  glow.setColorAt(0, glowColour);
  glowColour.setAlpha(0);
  glow.setColorAt(1, glowColour);
  p.fillRect(kTile, glow);
  const QPointF shadowCentre = kCentre + kShadowOffset;
  QRadialGradient shadow(shadowCentre, kShadowRadius);
  shadow.setColorAt(kShadowStart, QColor(2, 8, 30, kShadowAlpha));
  shadow.setColorAt(1, QColor(2, 8, 30, 0));
  p.setBrush(shadow);
  p.drawEllipse(shadowCentre, kShadowRadius, kShadowRadius);
  p.setClipping(false);
}

// The sheen's colour at `degrees` counter-clockwise from three o'clock.
QColor SheenAt(qreal degrees) {
  // DiscSheen is read as evenly spaced stops over a full turn from kDiscSheenStart; index + 1
  // needs at least two stops.
  const auto& stops = DiscSheen();
  // Adding 720 keeps fmod's argument non-negative for angles down to 720 before the start.
  // Example: 5 stops and an angle 135 degrees past the start give t = 135 / 360 × 4 = 1.5, halfway
  // between stops 1 and 2.
  qreal t = std::fmod(degrees - kDiscSheenStart + 720, 360) / 360 * (stops.size() - 1);
  // The clamp keeps index + 1 inside the stops should rounding bring t up to size − 1.
  const auto index = std::min<std::size_t>(static_cast<std::size_t>(t), stops.size() - 2);
  t -= index;
  const QColor& a = stops[index];
  const QColor& b = stops[index + 1];
  // Each channel mixes linearly and rounds to the nearest integer; alpha is not mixed, so the
  // colour is opaque.
  const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// A point of the circle of `radius` at `degrees` counter-clockwise from three o'clock (y grows
// downwards).
QPointF OnCircle(qreal radius, qreal degrees) {
  const qreal radians = degrees * std::numbers::pi / 180;
  // Subtracting the sine turns positive angles counter-clockwise on a y-down screen: 90 degrees at
  // radius 92 gives the point 128, 36.
  return {kCentre.x() + radius * std::cos(radians), kCentre.y() - radius * std::sin(radians)};
}

// Three fixed decimals, so 27.6 is written as 27.600.
QString Number(qreal value) { return QString::number(value, 'f', 3); }
QString Colour(const QColor& colour) { return colour.name(QColor::HexRgb); }
// An 8-bit alpha becomes an SVG opacity from 0 to 1: 90 gives 0.353.
QString Opacity(int alpha) { return Number(alpha / 255.0); }

}  // namespace

QImage RenderAppIcon(int side) {
  // Premultiplied ARGB, filled transparent so everything outside the rounded tile stays clear.
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Both axes scale by the same factor, so every constant stays in icon units whatever the side.
  painter.scale(static_cast<qreal>(side) / kAppIconUnits, static_cast<qreal>(side) / kAppIconUnits);
  PaintField(painter);
  PaintDisc(painter, kCentre, kDiscRadius, 255);
  // Ends the painter before the image is returned.
  painter.end();
  return image;
}

QString AppIconSvg() {
  QString svg;
  QTextStream out(&svg);
  const QString units = QString::number(kAppIconUnits);
  // The viewBox spans kAppIconUnits in both directions, so the SVG's user units are the icon units
  // of the constants.
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << units << "\" height=\"" << units
      << "\" viewBox=\"0 0 " << units << ' ' << units << "\">\n"
      << "  <title>Norvessa Image Forge</title>\n"
      << "  <defs>\n"
      << "    <linearGradient id=\"field\" gradientUnits=\"userSpaceOnUse\" x1=\""
      << Number(kTile.left()) << "\" y1=\"" << Number(kTile.top()) << "\" x2=\""
      << Number(kTile.right()) << "\" y2=\"" << Number(kTile.bottom()) << "\">\n";
  for (int i = 0; i < 3; ++i) {
    out << "      <stop offset=\"" << Number(kFieldOffsets[i]) << "\" stop-color=\""
        << Colour(kFieldStops[i]) << "\"/>\n";
  }
  // The same shadow centre PaintField computes.
  const QPointF shadowCentre = kCentre + kShadowOffset;
  // After the defs come the field rect, the clipped glow and shadow, then a base ring. Its stroke
  // is centred midway between hub and disc, at 59.8, and is 64.4 wide, filling the annulus from
  // 27.6 to 92 in the first sheen colour under the slices.
  out << "    </linearGradient>\n"
      << "    <radialGradient id=\"glow\" gradientUnits=\"userSpaceOnUse\" cx=\""
      << Number(kCentre.x()) << "\" cy=\"" << Number(kCentre.y()) << "\" r=\""
      << Number(kGlowRadius) << "\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << Colour(kGlow) << "\" stop-opacity=\""
      << Opacity(kGlowAlpha) << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << Colour(kGlow) << "\" stop-opacity=\"0\"/>\n"
      << "    </radialGradient>\n"
      << "    <radialGradient id=\"shadow\" gradientUnits=\"userSpaceOnUse\" cx=\""
      << Number(shadowCentre.x()) << "\" cy=\"" << Number(shadowCentre.y()) << "\" r=\""
      << Number(kShadowRadius) << "\">\n"
      << "      <stop offset=\"" << Number(kShadowStart) << "\" stop-color=\"#02081e\" "
      << "stop-opacity=\"" << Opacity(kShadowAlpha) << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"#02081e\" stop-opacity=\"0\"/>\n"
      << "    </radialGradient>\n"
      << "    <radialGradient id=\"light\" gradientUnits=\"userSpaceOnUse\" cx=\""
      << Number(kLightCentre.x()) << "\" cy=\"" << Number(kLightCentre.y()) << "\" r=\""
      << Number(kLightRadius) << "\">\n"
      << "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"" << Opacity(kLightAlpha)
      << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n"
      << "    </radialGradient>\n"
      << "    <clipPath id=\"tile\">\n"
      << "      <rect x=\"" << Number(kTile.left()) << "\" y=\"" << Number(kTile.top())
      << "\" width=\"" << Number(kTile.width()) << "\" height=\"" << Number(kTile.height())
      << "\" rx=\"" << Number(kTileCorner) << "\"/>\n"
      << "    </clipPath>\n"
      << "  </defs>\n"
      << "  <rect x=\"" << Number(kTile.left()) << "\" y=\"" << Number(kTile.top())
      << "\" width=\"" << Number(kTile.width()) << "\" height=\"" << Number(kTile.height())
      << "\" rx=\"" << Number(kTileCorner) << "\" fill=\"url(#field)\"/>\n"
      << "  <g clip-path=\"url(#tile)\">\n"
      << "    <rect x=\"" << Number(kTile.left()) << "\" y=\"" << Number(kTile.top())
      << "\" width=\"" << Number(kTile.width()) << "\" height=\"" << Number(kTile.height())
      << "\" fill=\"url(#glow)\"/>\n"
      << "    <circle cx=\"" << Number(shadowCentre.x()) << "\" cy=\"" << Number(shadowCentre.y())
      << "\" r=\"" << Number(kShadowRadius) << "\" fill=\"url(#shadow)\"/>\n"
      << "  </g>\n"
      << "  <circle cx=\"" << Number(kCentre.x()) << "\" cy=\"" << Number(kCentre.y())
      << "\" r=\"" << Number((kDiscRadius + kHubRadius) / 2) << "\" fill=\"none\" stroke=\""
      << Colour(DiscSheen().front()) << "\" stroke-width=\"" << Number(kDiscRadius - kHubRadius)
      << "\"/>\n"
      << "  <g>\n";
  // The sheen: ring slices counter-clockwise; an arc with sweep flag 0 runs counter-clockwise
  // on the screen.
  const qreal step = 360.0 / kSheenSlices;
  for (int slice = 0; slice < kSheenSlices; ++slice) {
    const qreal from = slice * step;
    // The overlap only extends the end; the last slice runs from 357 to 362 degrees and covers the
    // start of slice 0.
    const qreal to = from + step + kSliceOverlapDegrees;
    const QPointF outerFrom = OnCircle(kDiscRadius, from);
    const QPointF outerTo = OnCircle(kDiscRadius, to);
    const QPointF innerTo = OnCircle(kHubRadius, to);
    const QPointF innerFrom = OnCircle(kHubRadius, from);
    // Each path runs the outer arc counter-clockwise (sweep 0), a line in to the hub, the hub arc
    // back clockwise (sweep 1), then closes. It takes the sheen colour at its middle, 1.5 degrees
    // for slice 0; a 5-degree span never needs the large-arc flag.
    out << "    <path fill=\"" << Colour(SheenAt(from + step / 2)) << "\" d=\"M"
        << Number(outerFrom.x()) << ',' << Number(outerFrom.y()) << " A" << Number(kDiscRadius)
        << ',' << Number(kDiscRadius) << " 0 0 0 " << Number(outerTo.x()) << ','
        << Number(outerTo.y()) << " L" << Number(innerTo.x()) << ',' << Number(innerTo.y())
        << " A" << Number(kHubRadius) << ',' << Number(kHubRadius) << " 0 0 1 "
        << Number(innerFrom.x()) << ',' << Number(innerFrom.y()) << " Z\"/>\n";
  }
  // The light overlay strokes the same annulus as the base ring, with the radial light gradient
  // from the upper left.
  out << "  </g>\n"
      << "  <circle cx=\"" << Number(kCentre.x()) << "\" cy=\"" << Number(kCentre.y())
      << "\" r=\"" << Number((kDiscRadius + kHubRadius) / 2) << "\" fill=\"none\" "
      << "stroke=\"url(#light)\" stroke-width=\"" << Number(kDiscRadius - kHubRadius) << "\"/>\n";
  // The ring lines come last, over the sheen and the light; any width below 1 is raised to 1.
  for (const RingLine& line : kRingLines) {
    out << "  <circle cx=\"" << Number(kCentre.x()) << "\" cy=\"" << Number(kCentre.y())
        << "\" r=\"" << Number(line.radius) << "\" fill=\"none\" stroke=\"#ffffff\" "
        << "stroke-opacity=\"" << Opacity(line.alpha) << "\" stroke-width=\""
        << Number(std::max<qreal>(1, line.width)) << "\"/>\n";
  }
  out << "</svg>\n";
  return svg;
}

}  // namespace forge::skin
