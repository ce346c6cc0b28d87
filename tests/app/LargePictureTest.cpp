// The largest and the smallest pictures in the desktop program: a 4096 × 4096
// 24-bit bitmap opened into a view, shown stretched and at its own size, and
// scrolled to its last pixel; a 1 × 1 picture as Start, Final, Background and
// output, whose frames are what quelvane-render makes of them.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "image/BmpFile.h"
#include "qt/image/WindowOptionsDialog.h"
#include "tests/app/GuiFixture.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {

class LargePictureTest : public QObject {
  Q_OBJECT

 private:
  // Quadrants, as shown:  red   green
  //                       blue  grey, with the last pixel (bottom right) magenta.
  static constexpr TRgb Red{0, 0, 255}, Green{0, 255, 0}, Blue{255, 0, 0}, Grey{128, 128, 128}, Magenta{255, 0, 255};

  static bool Near(QRgb shown, const TRgb& c) {
    return std::abs(qRed(shown) - c.Red) <= 40 && std::abs(qGreen(shown) - c.Green) <= 40 &&
           std::abs(qBlue(shown) - c.Blue) <= 40;
  }
  static QString Describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

  static QString WriteQuadrants(const QString& path, std::int16_t size) {
    TDib24 dib(size, size);
    if (dib.IsEmpty()) return {};
    const std::int16_t half = size / 2;
    for (std::int16_t y = 0; y < size; ++y) {  // stored rows: y = 0 at the bottom
      std::uint8_t* row = dib.Row(y);
      for (std::int16_t x = 0; x < size; ++x) {
        const TRgb& c = y >= half ? (x < half ? Red : Green) : (x < half ? Blue : Grey);
        std::memcpy(row + 3 * x, &c, 3);
      }
    }
    dib.WritePixel(static_cast<std::int16_t>(size - 1), 0, Magenta);
    return TBmpFile().Write(path.toStdString(), dib) ? path : QString();
  }

  static QImage Shown(TPictureWindow& w) {
    test::Gui::Settle();  // the scroll bars take their room
    w.viewport()->repaint();
    return w.viewport()->grab().toImage();
  }

 private slots:
  void init() { TMorphMesh::PointSize = TMorphMesh::DefaultPointSize; }

  void aPictureOf4096By4096Pixels() {
    QTemporaryDir dir;
    const QString file = WriteQuadrants(dir.filePath("large.bmp"), 4096);
    QVERIFY(!file.isEmpty());
    test::Gui gui;
    TFrameView& v = *gui.Frame->StartView;
    gui.Frame->Client()->setActiveSubWindow(v.SubWindow());
    gui.NextFile = file;
    gui.Frame->DispatchCommand(CM_OPENPICTURE);
    QVERIFY(gui.Messages.isEmpty());
    QVERIFY(v.Dib);
    QCOMPARE(v.Dib->Width(), std::int16_t{4096});
    QCOMPARE(v.Dib->Height(), std::int16_t{4096});

    // Stretched into the window: the four quadrants, nothing to scroll.
    QImage shown = Shown(v);
    const int w = v.viewport()->width(), h = v.viewport()->height();
    QCOMPARE(QSize(v.ZoomWidth, v.ZoomHeight), v.FullClientSize());
    const struct {
      QPoint At;
      TRgb Colour;
    } quadrants[] = {
        {{w / 4, h / 4}, Red}, {{3 * w / 4, h / 4}, Green}, {{w / 4, 3 * h / 4}, Blue}, {{3 * w / 4, 3 * h / 4}, Grey}};
    for (const auto& q : quadrants)
      QVERIFY2(Near(shown.pixel(q.At), q.Colour), qPrintable(Describe(shown.pixel(q.At))));
    QCOMPARE(v.horizontalScrollBar()->maximum(), 0);

    // At its own size ("Set normal resolution", stretching off).
    gui.Answer = test::AtOwnSize;
    gui.Frame->DispatchCommand(CM_WINDOWOPTIONS);
    QCOMPARE(v.StretchToWindow, std::int16_t{0});
    QCOMPARE(v.ZoomWidth, std::int16_t{4096});
    QCOMPARE(v.ZoomHeight, std::int16_t{4096});
    shown = Shown(v);
    QVERIFY2(Near(shown.pixel(w / 2, h / 2), Red), qPrintable(Describe(shown.pixel(w / 2, h / 2))));

    // Scrolled to the end with the keyboard's End on both bars: the last
    // pixel sits in the bottom right corner.
    for (QScrollBar* bar : {v.horizontalScrollBar(), v.verticalScrollBar()}) {
      QVERIFY(bar->maximum() > 0);
      QTest::keyClick(bar, Qt::Key_End);
      QCOMPARE(bar->value(), bar->maximum());
    }
    test::Gui::Settle();
    const int vw = v.viewport()->width(), vh = v.viewport()->height();
    QCOMPARE(v.XPos() + vw, 4096);
    QCOMPARE(v.YPos() + vh, 4096);
    shown = Shown(v);
    QVERIFY2(Near(shown.pixel(vw - 1, vh - 1), Magenta), qPrintable(Describe(shown.pixel(vw - 1, vh - 1))));
    QVERIFY2(Near(shown.pixel(vw - 2, vh - 1), Grey), qPrintable(Describe(shown.pixel(vw - 2, vh - 1))));
  }

  // One pixel in every role; the frames match the batch renderer's.
  void aPictureOfOnePixelInEveryRole() {
    QTemporaryDir dir;
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    struct TRole {
      const char* File;
      TRgb Colour;
    } roles[] = {{"start.bmp", Red}, {"final.bmp", Blue}, {"background.bmp", Green}};
    for (const TRole& r : roles) {
      TDib24 dib(1, 1);
      dib.WritePixel(0, 0, r.Colour);
      QVERIFY(TBmpFile().Write(dir.filePath(r.File).toStdString(), dib));
    }
    {
      test::MeshBuilder mesh(3);
      mesh.WholePicture();
      QVERIFY(mesh.Mesh->Save(dir.filePath("p.mrf").toStdString()));
    }
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    TFrameView* views[] = {f.StartView, f.FinalView, f.BackgroundView};
    for (int i = 0; i < 3; ++i) {
      views[i]->LoadPicture(dir.filePath(roles[i].File));
      QVERIFY(views[i]->Dib);
      QCOMPARE(views[i]->Dib->Width(), std::int16_t{1});
      // Stretched over the whole window.
      const QImage shown = Shown(*views[i]);
      QVERIFY(Near(shown.pixel(shown.width() / 2, shown.height() / 2), roles[i].Colour));
    }
    QVERIFY(f.OpenProject(dir.filePath("p.mrf")));
    gui.Answer = test::Type({{ID_X, "1"}, {ID_Y, "1"}});
    f.DispatchCommand(CM_RESOLUTION);
    QCOMPARE(f.ResultView->Dib->Width(), std::int16_t{1});
    QCOMPARE(f.ResultView->Dib->Height(), std::int16_t{1});
    gui.Answer = test::Type({});
    f.DispatchCommand(CM_MORPH);
    QVERIFY(f.IsGenerating());
    QVERIFY(QTest::qWaitFor([&] { return !f.IsGenerating(); }, 20000));
    QVERIFY(gui.Messages.isEmpty());

    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedChannels);
    render.start(QStringLiteral(QUELVANE_RENDER_TOOL),
                 {"-q", "-s", dir.filePath("start.bmp"), "-f", dir.filePath("final.bmp"), "-b",
                  dir.filePath("background.bmp"), "--size", "1x1", "-o", dir.filePath("batch"), dir.filePath("p.mrf")});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    for (int frame = 0; frame < 3; ++frame) {
      const QString name = QString::fromStdString(FrameFileName(static_cast<std::int16_t>(frame)));
      QFile mine(dir.filePath(name)), batch(dir.filePath("batch/" + name));
      QVERIFY(mine.open(QIODevice::ReadOnly) && batch.open(QIODevice::ReadOnly));
      const QByteArray bytes = mine.readAll();
      QCOMPARE(bytes.size(), qsizetype{18 + 3});
      QCOMPARE(bytes, batch.readAll());
    }
    // At one pixel every triangle shrinks to a point and covers nothing:
    // each frame holds the Background.
    QFile first(dir.filePath("00000000.tga"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll().mid(18), QByteArray("\x00\xff\x00", 3));
    QDir::setCurrent(home);
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::LargePictureTest)
#include "LargePictureTest.moc"
