// Quelvane: morphing and warping animations from still pictures.
#include <QApplication>

#include "app/MorphApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quelvane"));
  quelvane::TMorphApp app;
  app.InitInstance();
  return QApplication::exec();
}
