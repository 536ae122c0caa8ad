// image-forge: the window program.
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "ui/main/startup.h"

int main(int argc, char** argv) {
  // The program takes one image to open at most; no argument reaches the toolkit.
  int toolkitArgc = argc > 0 ? 1 : 0;
  QApplication application(toolkitArgc, argv);
  // The desktop finds the program's menu entry and icon by this name (the window's application
  // identifier on Wayland).
  QGuiApplication::setDesktopFileName(QStringLiteral(FORGE_APP_ID));
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QString image;
  QString error;
  if (!forge::ui::ParseArguments(arguments, image, error)) {
    std::fprintf(stderr, "image-forge: %s\nusage: image-forge [IMAGE.iso]\n", qUtf8Printable(error));
    return 2;
  }
  return forge::ui::RunImageForge(image);
}
