// forge_icon_painter <theme folder> <icon name>
//
// Writes the program's icon into an icon theme folder as the desktop's hicolor theme lays it
// out: hicolor/scalable/apps/<icon name>.svg and hicolor/<N>x<N>/apps/<icon name>.png for the
// usual sizes.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "app_icon.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

int Fail(const QString& message) {
  std::fprintf(stderr, "forge_icon_painter: %s\n", message.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 3) return Fail("usage: forge_icon_painter <theme folder> <icon name>");
  const QDir theme(arguments[1] + "/hicolor");
  const QString name = arguments[2];

  const QString scalable = theme.filePath("scalable/apps");
  if (!QDir().mkpath(scalable)) return Fail("cannot make " + scalable);
  QFile svg(scalable + "/" + name + ".svg");
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      svg.write(forge::skin::AppIconSvg().toUtf8()) < 0 || !svg.flush()) {
    return Fail("cannot write " + svg.fileName() + ": " + svg.errorString());
  }
  for (int side : kSizes) {
    const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(side));
    const QString path = folder + "/" + name + ".png";
    if (!QDir().mkpath(folder) || !forge::skin::RenderAppIcon(side).save(path, "PNG")) {
      return Fail("cannot write " + path);
    }
  }
  return 0;
}
