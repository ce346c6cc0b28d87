// The Edit menu's automatic mesh commands, chosen with the mouse: each change
// is one undo step, and each says what it did.
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/GuiFixture.h"
#include "tests/app/UserActions.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {

namespace {

const QString Portrait = QStringLiteral(QUELVANE_TEST_DATA "/faces/astronaut.png");

// A project of 5 frames: a square's corners and its middle, and a triangle
// that the triangulation replaces; the middle point dips below the bottom
// edge in frame 2, so one of the four triangles around it turns over there.
std::string SquareProject() {
  test::MeshBuilder b(5);
  TCtrlPoint& a = b.Point(1000, 1000);
  TCtrlPoint& c = b.Point(9000, 1000);
  TCtrlPoint& d = b.Point(9000, 9000);
  b.Point(1000, 9000);
  TCtrlPoint& m = b.Point(5000, 5000);
  // The bottom edge lies at y 9000, so at 9500 the middle point is 500 units past it.
  test::MeshBuilder::Set(m, 2, 5000, 9500);
  b.Triangle(a, c, d);
  return b.Mesh->Serialize();
}

}  // namespace

// Each test opens its own window, works the menu and compares serialized meshes, which shows both
// what a command changed and what undo brings back.
class AutoMeshTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir Dir;

  QString Write(const QString& name, const std::string& bytes) {
    // One folder serves all the tests, so each project needs a file name of its own. The file is
    // closed on return, before the caller opens it; a file that can't be opened gives an empty
    // path.
    const QString path = Dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  // The Edit menu's item, chosen with the mouse; the message it showed.
  static QString Choose(test::Gui& gui, const QString& item) {
    // Cleared first, so that the returned text and the captions checked afterwards belong to this
    // choice alone.
    gui.Messages.clear();
    gui.Captions.clear();
    test::ChooseMenu(gui.Frame, QStringLiteral("&Edit"), item);
    test::Gui::Settle();
    return gui.Messages.isEmpty() ? QString() : gui.Messages.join('\n');
  }

 private slots:
  // The point size is static and outlives a window, so it is put back before each test.
  void init() { TMorphMesh::PointSize = TMorphMesh::DefaultPointSize; }

  void triangulateAndAddBorderPointsAreOneUndoStepEach() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(f.OpenProject(Write("square.mrf", SquareProject())));
    // Taken from the loaded mesh rather than the file's text, so that later comparisons are
    // between two results of Serialize.
    const std::string opened = f.Mesh->Serialize();

    // The middle point divides the square into four triangles; the one on the bottom edge turns
    // over in frame 2, which leaves three.
    QCOMPARE(Choose(gui, "&Triangulate"),
             QStringLiteral("Triangulate made 3 triangles and left out 1 triangle that would turn over in some frame"));
    QCOMPARE(gui.Captions, QStringList{"Triangulate"});
    QCOMPARE(f.Mesh->TriangleCount(), 3);
    const std::string triangulated = f.Mesh->Serialize();

    QCOMPARE(Choose(gui, "Add &border points"), QStringLiteral("Added 8 border points"));
    QCOMPARE(f.Mesh->PointCount(), 13);
    // Nothing is added this time, and no undo step may be made either: the first undo below has to
    // take back the 8 points, not an empty change.
    QCOMPARE(Choose(gui, "Add &border points"), QStringLiteral("Every border point is there already"));

    QAction* undo = f.MenuAction(CM_EDITUNDO);
    undo->trigger();
    QCOMPARE(f.Mesh->Serialize(), triangulated);
    undo->trigger();
    QCOMPARE(f.Mesh->Serialize(), opened);  // the old triangle is back
    f.MenuAction(CM_EDITREDO)->trigger();
    QCOMPARE(f.Mesh->Serialize(), triangulated);
  }

  void checkMeshListsTheTurnoversAndSelectsTheFirst() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    // Asked before any project is opened, so the check also has to cope with the mesh a new window
    // starts with.
    QCOMPARE(Choose(gui, "&Check mesh"), QStringLiteral("No triangle turns over"));
    test::MeshBuilder b(5);
    TCtrlPoint& a = b.Point(0, 0);
    TCtrlPoint& c = b.Point(1000, 0);
    TCtrlPoint& d = b.Point(500, 900);
    TCtrlPoint& e = b.Point(500, -900);
    // The side from a to c lies at y 0. Point d crosses it from 900 to −100 in frame 3, and e from
    // −900 to 100 in frame 4, which turns their triangles over.
    test::MeshBuilder::Set(d, 3, 500, -100);
    test::MeshBuilder::Set(e, 4, 500, 100);
    // This triangle, number 0, is wound the opposite way to the next two, yet isn't reported: what
    // counts is a change between frames, not one fixed direction.
    b.Triangle(a, b.Point(0, 900), c);
    b.Triangle(d, a, c);
    b.Triangle(e, c, a);
    QVERIFY(f.OpenProject(Write("flips.mrf", b.Mesh->Serialize())));
    const std::string before = f.Mesh->Serialize();
    QCOMPARE(Choose(gui, "&Check mesh"), QStringLiteral("Triangle 1 turns over between frames 2 and 3\n"
                                                        "Triangle 2 turns over between frames 3 and 4"));
    QCOMPARE(gui.Captions, QStringList{"Check mesh"});
    // Compared by address: the selection has to be the first corner of triangle 1 itself, not
    // merely a point at the same place.
    QCOMPARE(&f.Mesh->Selected(), static_cast<const TMeshShape*>(f.Mesh->Triangle(1).A));
    QCOMPARE(f.Mesh->Serialize(), before);
  }

  void findFacePointsMakesAMorphOfTwoPhotosInOneStep() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QCOMPARE(Choose(gui, "Find &face points"), QStringLiteral("Find face points needs a Start and a Final picture"));
    f.StartView->LoadPicture(Portrait);
    f.FinalView->LoadPicture(QStringLiteral(QUELVANE_EXAMPLES "/final24.bmp"));
    QVERIFY(f.StartView->Dib && f.FinalView->Dib);
    const std::string empty = f.Mesh->Serialize();
    // A face in the Start picture alone isn't enough, and the failed search must leave no points
    // behind.
    QCOMPARE(Choose(gui, "Find &face points"), QStringLiteral("No face found in the Final picture"));
    QCOMPARE(f.Mesh->Serialize(), empty);

    f.FinalView->LoadPicture(Portrait);
    const QString said = Choose(gui, "Find &face points");
    // The number of triangles is left open here and only bounded from below further on.
    QVERIFY2(said.startsWith("Found a face in both pictures and added 76 points; Triangulate made "), qPrintable(said));
    QCOMPARE(gui.Captions, QStringList{"Find face points"});
    QCOMPARE(f.Mesh->PointCount(), 76);
    QVERIFY(f.Mesh->TriangleCount() > 100);
    QCOMPARE(Choose(gui, "&Check mesh"), QStringLiteral("No triangle turns over"));
    // A single undo has to remove the points and the triangles together.
    f.MenuAction(CM_EDITUNDO)->trigger();
    QCOMPARE(f.Mesh->Serialize(), empty);
  }
};

}  // namespace quelvane

// The class is defined in a .cpp file, so its moc output is included below; without it the
// Q_OBJECT members would be undefined at link time.
QTEST_MAIN(quelvane::AutoMeshTest)
#include "AutoMeshTest.moc"
