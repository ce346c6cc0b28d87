// Draws the README's screenshots: the program with the bundled example loaded
// and its middle frame generated, or (--drag) a point being dragged in the
// Final view with the live preview following it, or (--faces) a face photo as
// the Start and the Final picture with the mesh Find face points makes of it
// and its middle frame generated, as a real X server shows it.
// Usage: quelvane_screenshot EXAMPLES_DIR OUTPUT.png [--drag | --faces PHOTO]
// (scripts/screenshot.sh runs it under Xvfb)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "app/FrameView.h"
#include "app/LivePreview.h"
#include "app/MorphApp.h"
#include "app/MorphFrame.h"
#include "app/ResultWindow.h"
#include "platform/Units.h"
#include "qt/platform/UserInterface.h"

namespace {

// Moves the Final view to the middle frame (the first and the last frame
// are the Start and Final pictures themselves), presses on the point nearest
// the middle of the mouth, drags it aside and waits, the button still held,
// for the preview of the last step.
bool DragInFinal(quelvane::TMorphFrame& frame) {
  using namespace quelvane;
  TFrameView& view = *frame.FinalView;
  frame.Client()->setActiveSubWindow(view.SubWindow());
  view.Dispatch(WM_SETFRAME, static_cast<WPARAM>(frame.FrameCount() / 2), 0);
  const TMorphMesh& mesh = *frame.Mesh;
  const std::int16_t f = view.GetFrame();
  int best = -1;
  long bestDistance = 0;
  for (int i = 0; i < mesh.PointCount(); ++i) {
    const TCtrlPoint& p = mesh.Point(i).At(f);
    const long dx = p.X - MESH_UNIT / 2, dy = p.Y - MESH_UNIT * 7 / 10;
    if (best < 0 || dx * dx + dy * dy < bestDistance) {
      best = i;
      bestDistance = dx * dx + dy * dy;
    }
  }
  if (best < 0) return false;
  const TCtrlPoint& p = mesh.Point(best).At(f);
  QWidget* vp = view.viewport();
  const QPoint from(MeshToPixel(p.X, view.ZoomWidth) - view.XPos(), MeshToPixel(p.Y, view.ZoomHeight) - view.YPos());
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
  for (int s = 1; s <= 12; ++s) {
    QTest::mouseMove(vp, from + QPoint(5 * s, 3 * s));
    QTest::qWait(30);
  }
  TLivePreview& preview = *frame.Preview();
  QElapsedTimer clock;
  clock.start();
  while ((preview.RequestDue() || preview.LastShown() != preview.LastSent()) && clock.elapsed() < 10000)
    QTest::qWait(20);
  QTest::qWait(300);
  return frame.ResultView->PreviewShown();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool drag = argc == 4 && QString::fromLatin1(argv[3]) == QStringLiteral("--drag");
  const bool faces = argc == 5 && QString::fromLatin1(argv[3]) == QStringLiteral("--faces");
  if (argc != 3 && !drag && !faces) {
    std::fprintf(stderr, "usage: %s EXAMPLES_DIR OUTPUT.png [--drag | --faces PHOTO]\n", argv[0]);
    return 2;
  }
  const QDir examples(QString::fromLocal8Bit(argv[1]));
  const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
  // What the commands say goes to the terminal, not into a box in the picture.
  quelvane::TUserInterface::Hooks().MessageBox = [](const QString& text, const QString&) {
    std::printf("%s\n", qPrintable(text));
  };
  quelvane::TMorphApp app;
  app.InitInstance();
  quelvane::TMorphFrame& frame = *app.MainWindow();
  if (!QTest::qWaitForWindowExposed(&frame)) return 1;

  if (faces) {
    const QString photo = QString::fromLocal8Bit(argv[4]);
    frame.StartView->LoadPicture(photo);
    frame.FinalView->LoadPicture(photo);
    frame.Dispatch(quelvane::WM_COMMAND, quelvane::CM_FACEPOINTS, 0);
  } else {
    frame.StartView->LoadPicture(examples.filePath("start24.bmp"));
    frame.FinalView->LoadPicture(examples.filePath("final24.bmp"));
  }
  if (!frame.StartView->Dib || !frame.FinalView->Dib ||
      !(faces ? frame.Mesh->PointCount() > 0 : frame.OpenProject(examples.filePath("faces.mrf")))) {
    std::fprintf(stderr, "the example in %s could not be loaded\n", argv[1]);
    return 1;
  }
  // The generated frame is written to the current directory: keep it out of the way.
  QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  if (drag) {
    if (!DragInFinal(frame)) {
      std::fprintf(stderr, "the preview did not show\n");
      return 1;
    }
  } else {
    const auto middle = static_cast<quelvane::WPARAM>(frame.FrameCount() / 2);
    frame.Dispatch(quelvane::WM_MORPHFRAME, middle, 0);
    QElapsedTimer clock;
    clock.start();
    while (frame.IsGenerating() && clock.elapsed() < 60000) QTest::qWait(20);
    QTest::qWait(500);
  }

  const QRect area = frame.frameGeometry();
  const QImage shot = frame.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  if (shot.isNull() || !shot.save(output)) return 1;
  std::printf("%s\n", qPrintable(output));
  return 0;
}
