// The desktop program's command line: what it accepts, and a project named
// on it opened at start-up as File/Open would open it.
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parsing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("project");
    QTest::newRow("nothing") << QStringList{} << true << 0 << "";
    QTest::newRow("a project") << QStringList{"faces.mrf"} << true << 0 << "faces.mrf";
    QTest::newRow("a dash-named project after --") << QStringList{"--", "-x.mrf"} << true << 0 << "-x.mrf";
    QTest::newRow("help") << QStringList{"--help"} << false << 0 << "";
    QTest::newRow("version") << QStringList{"--version"} << false << 0 << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 2 << "";
    QTest::newRow("two projects") << QStringList{"a.mrf", "b.mrf"} << false << 2 << "";
  }

  void parsing() {
    QFETCH(QStringList, args);
    QFETCH(bool, starts);
    QFETCH(int, status);
    QFETCH(QString, project);
    std::vector<std::string> words{"quelvane"};
    for (const QString& a : args) words.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    TCommandLine options;
    int got = -1;
    QCOMPARE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, got), starts);
    if (!starts) QCOMPARE(got, status);
    if (starts) QCOMPARE(QString::fromStdString(options.Project), project);
  }

  void aProjectOnTheCommandLineIsOpened() {
    test::Gui gui;
    ApplyCommandLine(TCommandLine{QUELVANE_EXAMPLES "/faces.mrf"}, *gui.Frame);
    QVERIFY(gui.Frame->Mesh->PointCount() > 0);
    QCOMPARE(gui.Frame->FrameCount(), gui.Frame->Mesh->FrameCount());
    QCOMPARE(gui.Frame->FinalView->GetFrame(), static_cast<std::int16_t>(gui.Frame->FrameCount() - 1));
    QVERIFY(gui.Messages.isEmpty());
  }

  void anUnreadableProjectLeavesTheEmptyProjectWithoutAMessageBox() {
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.mrf"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("MRX not a project");
    bad.close();
    for (const QString& path : {dir.filePath("missing.mrf"), dir.filePath("bad.mrf")}) {
      test::Gui gui;
      ApplyCommandLine(TCommandLine{path.toStdString()}, *gui.Frame);
      QCOMPARE(gui.Frame->Mesh->PointCount(), std::int16_t{0});
      QCOMPARE(gui.Frame->FrameCount(), TMorphFrame::InitialFrames);
      QVERIFY(gui.Messages.isEmpty());
    }
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::CommandLineTest)
#include "CommandLineTest.moc"
