// image-forge: the window program.
#include <QApplication>

#include "ui/main/startup.h"

int main(int argc, char** argv) {
  // The program takes no arguments, and none reach the toolkit either.
  int toolkitArgc = argc > 0 ? 1 : 0;
  QApplication application(toolkitArgc, argv);
  // The desktop finds the program's menu entry and icon by this name (the window's application
  // identifier on Wayland).
  QGuiApplication::setDesktopFileName(QStringLiteral(FORGE_APP_ID));
  return forge::ui::RunImageForge();
}
