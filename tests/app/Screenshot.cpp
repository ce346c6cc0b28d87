// Draws the README's screenshot: the program with the bundled example loaded
// and its middle frame generated, as a real X server shows it.
// Usage: quelvane_screenshot EXAMPLES_DIR OUTPUT.png  (scripts/screenshot.sh runs it under Xvfb)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "app/FrameView.h"
#include "app/MorphApp.h"
#include "app/MorphFrame.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s EXAMPLES_DIR OUTPUT.png\n", argv[0]);
    return 2;
  }
  const QDir examples(QString::fromLocal8Bit(argv[1]));
  const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
  quelvane::TMorphApp app;
  app.InitInstance();
  quelvane::TMorphFrame& frame = *app.MainWindow();
  if (!QTest::qWaitForWindowExposed(&frame)) return 1;

  frame.StartView->LoadPicture(examples.filePath("start24.bmp"));
  frame.FinalView->LoadPicture(examples.filePath("final24.bmp"));
  if (!frame.StartView->Dib || !frame.FinalView->Dib || !frame.OpenProject(examples.filePath("faces.mrf"))) {
    std::fprintf(stderr, "the example in %s could not be loaded\n", argv[1]);
    return 1;
  }
  // The generated frame is written to the current directory: keep it out of the way.
  QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  const auto middle = static_cast<quelvane::WPARAM>(frame.FrameCount() / 2);
  frame.Dispatch(quelvane::WM_MORPHFRAME, middle, 0);
  QElapsedTimer clock;
  clock.start();
  while (frame.IsGenerating() && clock.elapsed() < 60000) QTest::qWait(20);
  QTest::qWait(500);

  const QRect area = frame.frameGeometry();
  const QImage shot = frame.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  if (shot.isNull() || !shot.save(output)) return 1;
  std::printf("%s\n", qPrintable(output));
  return 0;
}
