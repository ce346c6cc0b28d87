// Quelvane: morphing and warping animations from still pictures.
#include <QApplication>

#include "app/CommandLine.h"
#include "app/MorphApp.h"
#include "app/MorphFrame.h"
#include "app/RecoveryFile.h"
#include "render/SpanKernelVector.h"

int main(int argc, char** argv) {
  // --help and --version are answered before any window system is needed.
  quelvane::TCommandLine options;
  int status = 0;
  if (!quelvane::ParseCommandLine(argc, argv, options, status)) return status;

  quelvane::InstallVectorSpanKernel();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quelvane"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quelvane"));
  quelvane::TMorphApp app;
  app.InitInstance();
  quelvane::ApplyCommandLine(options, *app.MainWindow());
  app.MainWindow()->KeepRecovery(quelvane::TRecoveryFile::DefaultDirectory(), quelvane::TRecoveryFile::DefaultDelayMs);
  return QApplication::exec();
}
