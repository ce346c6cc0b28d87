// The mesh drawn through QPainter has the same pixels as on the raster
// surface the core's tests check.
#include <QImage>
#include <QPainter>
#include <QTest>

#include <random>

#include "platform/RasterSurface.h"
#include "project/MorphMesh.h"
#include "qt/platform/PainterContext.h"

namespace quelvane {

// Builds a single mesh, draws it at 211 × 157 first into a raster surface and then through a
// painter context into a QImage, and compares the two pixel by pixel. Both drawings use frame 1
// and start from a black ground.
class PainterContextTest : public QObject {
  Q_OBJECT

 private slots:
  void meshPixelsMatchTheRasterSurface() {
    auto mesh = TMorphMesh::Create(nullptr, 2);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(-1000, 17000);
    for (int i = 0; i < 40; ++i) {
      // These rectangles are one unit wide and three apart, so no call finds an earlier point to
      // pick. Frame 1 then gets its own random place, some of it negative.
      mesh->AddOrPick(0, TRect16{static_cast<std::int16_t>(-32000 + 3 * i), -32000,
                                 static_cast<std::int16_t>(-31999 + 3 * i), -31999});
      TCtrlPoint& p = mesh->Point(i);
      p.At(1).X = static_cast<std::int16_t>(coord(rng));
      p.At(1).Y = static_cast<std::int16_t>(coord(rng));
    }
    // Neighbouring triangles share a point: 0-1-2, 2-3-4, up to 36-37-38. Point 39 stays in none.
    for (int i = 0; i + 2 < 40; i += 2) mesh->MakeTriangle(&mesh->Point(i), &mesh->Point(i + 1), &mesh->Point(i + 2));
    mesh->TogglePending(mesh->Point(3));
    mesh->TogglePending(mesh->Point(7));
    mesh->Select(1, mesh->Point(7));

    constexpr int W = 211, H = 157;
    TRasterSurface raster(W, H);
    mesh->Draw(1, raster, W, H);

    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      TPainterContext dc(painter);
      mesh->Draw(1, dc, W, H);
    }
    int differing = 0, drawn = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const TColor c = raster.Pixel(x, y);
        const QRgb q = image.pixel(x, y);
        differing += qRed(q) != c.Red || qGreen(q) != c.Green || qBlue(q) != c.Blue;
        drawn += !(c == TColor{});
      }
    // Without this, two blank drawings would also count as equal.
    QVERIFY(drawn > 1000);
    QCOMPARE(differing, 0);
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::PainterContextTest)
#include "PainterContextTest.moc"
