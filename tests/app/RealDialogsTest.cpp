// The program's real dialogs driven with the keyboard and the mouse: the file
// dialog's overwrite question, Enter and Escape, and texts that fit.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/GuiFixture.h"
#include "tests/app/UserActions.h"

namespace quelvane {

class RealDialogsTest : public QObject {
  Q_OBJECT

 private:
  static QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private slots:
  void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

  // A name typed without its extension is checked with it.
  void saveAsAsksBeforeReplacingTheFileTheNameBecomes_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }

  void saveAsAsksBeforeReplacingTheFileTheNameBecomes() {
    QFETCH(bool, replace);
    test::Gui gui;
    TUserInterface::Hooks().SaveFile = nullptr;
    QTemporaryDir dir;
    const QString keep = dir.filePath("keep.mrf");
    {
      QFile f(keep);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("precious");
    }
    gui.Frame->Mesh->AddOrPick(0, TRect16{10, 10, 20, 20});
    bool asked = false;
    test::WhenModal<QFileDialog>([&](QFileDialog* d) {
      test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        QTest::mouseClick(box->button(replace ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        // Refused: the dialog stays for another name; the user gives up.
        if (!replace) test::WhenModal<QFileDialog>([](QFileDialog* again) { QTest::keyClick(again, Qt::Key_Escape); });
      });
      test::AnswerFileDialog(d, dir.filePath("keep"));
    });
    test::ChooseMenu(gui.Frame, "&File", "Save &as...");
    QVERIFY(asked);
    if (replace) {
      QVERIFY(Contents(keep) != QByteArray("precious"));
      auto saved = TMorphMesh::Create(nullptr, 2);
      saved->Load(keep.toStdString());
      QCOMPARE(saved->PointCount(), std::int16_t{1});
    } else {
      QCOMPARE(Contents(keep), QByteArray("precious"));
    }
    QVERIFY(!QFile::exists(dir.filePath("keep")));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::RealDialogsTest)
#include "RealDialogsTest.moc"
