// Quelvane: morphing and warping animations from still pictures.
#include <QApplication>

#include "app/MorphApp.h"
#include "platform/qt/UserInterface.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quelvane"));
  quelvane::TMessageBoxSink messages;
  quelvane::SetMessageSink(&messages);
  quelvane::TMorphApp app;
  app.InitInstance();
  const int status = QApplication::exec();
  quelvane::SetMessageSink(nullptr);
  return status;
}
