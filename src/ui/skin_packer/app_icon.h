// The program's icon for the desktop (menus, task bars, file managers' "Open with"): the skin's
// disc emblem on a deep blue tile in the colours of the welcome picture. Painted here for the
// bitmap sizes, and written as SVG with the same shapes and colours for the scalable one.
#pragma once

#include <QImage>
#include <QString>

namespace forge::skin {

// The icon's own square; everything is drawn in these units.
inline constexpr int kAppIconUnits = 256;

// The icon at `side` x `side` pixels.
QImage RenderAppIcon(int side);

// The icon as an SVG document of kAppIconUnits square. SVG has no sweep gradient: the disc's
// sheen is drawn as narrow slices, each in the sheen's colour at its middle.
QString AppIconSvg();

}  // namespace forge::skin
