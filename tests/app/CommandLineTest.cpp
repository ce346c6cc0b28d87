// The desktop program's command line: what it accepts, and a project named
// on it opened at start-up as File/Open would open it.
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {
namespace {

// The three picture fields keep their defaults, so ApplyCommandLine has just a project to open.
TCommandLine ProjectOnly(const std::string& path) {
  TCommandLine options;
  options.Project = path;
  return options;
}

}  // namespace

// The parsing rows give ParseCommandLine a hand-built argv and check whether the program may
// start, the exit status when it may not, and the files it picked out. The later tests skip
// parsing: they fill a TCommandLine themselves, pass it to ApplyCommandLine with the frame of a
// test::Gui, and read the result from the frame's mesh and views. The fixture collects message
// boxes in Captions and Messages, which grow over its lifetime, so tests that count messages
// depend on how long one Gui is kept.
class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parsing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("files");  // project, start, final, background
    // Rows that start nothing also use this, but parsing() doesn't compare the files for them.
    const QStringList none{"", "", "", ""};
    QTest::newRow("nothing") << QStringList{} << true << 0 << none;
    QTest::newRow("a project") << QStringList{"faces.mrf"} << true << 0 << QStringList{"faces.mrf", "", "", ""};
    // The bare -- ends the options, so -x.mrf is taken as the project and not refused as an
    // unknown option.
    QTest::newRow("a dash-named project after --")
        << QStringList{"--", "-x.mrf"} << true << 0 << QStringList{"-x.mrf", "", "", ""};
    // Options may stand on either side of the project, and a file may follow its option as the
    // next word or after an equals sign. The expected list is in the column's order, not the order
    // typed.
    QTest::newRow("pictures and a project")
        << QStringList{"--final", "f.bmp", "p.mrf", "--background=b.bmp", "--start", "s.bmp"} << true << 0
        << QStringList{"p.mrf", "s.bmp", "f.bmp", "b.bmp"};
    QTest::newRow("a picture alone") << QStringList{"--start", "s.bmp"} << true << 0
                                     << QStringList{"", "s.bmp", "", ""};
    // Help and version also keep the program from starting, but with status 0; the command line
    // errors below give 2.
    QTest::newRow("help") << QStringList{"--help"} << false << 0 << none;
    QTest::newRow("version") << QStringList{"--version"} << false << 0 << none;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 2 << none;
    QTest::newRow("two projects") << QStringList{"a.mrf", "b.mrf"} << false << 2 << none;
    QTest::newRow("a picture option without its file") << QStringList{"--final"} << false << 2 << none;
    QTest::newRow("two Start pictures") << QStringList{"--start", "a.bmp", "--start", "b.bmp"} << false << 2 << none;
  }

  void parsing() {
    QFETCH(QStringList, args);
    QFETCH(bool, starts);
    QFETCH(int, status);
    QFETCH(QStringList, files);
    // The first word stands for the program's name, as in a real argv, so the arguments under test
    // begin at index 1.
    std::vector<std::string> words{"quelvane"};
    for (const QString& a : args) words.push_back(a.toStdString());
    // The pointers are taken in a second loop, once words has its final size. Taken while words
    // still grew, they could be left pointing into strings that a reallocation had moved.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    TCommandLine options;
    // No row expects -1, so a refusal that leaves the status unset fails the comparison below.
    int got = -1;
    QCOMPARE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, got), starts);
    // The status is compared just for refusals; the 0 in the rows that start is a filler.
    if (!starts) QCOMPARE(got, status);
    // The extra parentheses round the list keep its commas from being read as further macro
    // arguments.
    if (starts)
      QCOMPARE((QStringList{QString::fromStdString(options.Project), QString::fromStdString(options.Start),
                            QString::fromStdString(options.Final), QString::fromStdString(options.Background)}),
               files);
  }

  void aProjectOnTheCommandLineIsOpened() {
    test::Gui gui;
    ApplyCommandLine(ProjectOnly(QUELVANE_EXAMPLES "/faces.mrf"), *gui.Frame);
    QVERIFY(gui.Frame->Mesh->PointCount() > 0);
    QCOMPARE(gui.Frame->FrameCount(), gui.Frame->Mesh->FrameCount());
    // Views count frames from 0, so with 30 frames the Final view stands at 29. The subtraction
    // yields an int, and the cast gives both sides of QCOMPARE the same type.
    QCOMPARE(gui.Frame->FinalView->GetFrame(), static_cast<std::int16_t>(gui.Frame->FrameCount() - 1));
    QVERIFY(gui.Messages.isEmpty());
  }

  // Refused as File/Open refuses it: the same message, with the reader's reason.
  void anUnreadableProjectLeavesTheEmptyProjectAndSaysWhy() {
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.mrf"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // This file opens but doesn't hold a project, while missing.mrf fails on opening; both ways of
    // failing must end in the same state and under the same caption.
    bad.write("MRX not a project");
    // Closing flushes the bytes to disk before ApplyCommandLine reads them.
    bad.close();
    for (const QString& path : {dir.filePath("missing.mrf"), dir.filePath("bad.mrf")}) {
      // A new fixture for each path keeps the first refusal's message out of the second one's
      // lists.
      test::Gui gui;
      ApplyCommandLine(ProjectOnly(path.toStdString()), *gui.Frame);
      QCOMPARE(gui.Frame->Mesh->PointCount(), std::int16_t{0});
      QCOMPARE(gui.Frame->FrameCount(), TMorphFrame::InitialFrames);
      // Comparing the whole list also proves that exactly one box was shown.
      QCOMPARE(gui.Captions, QStringList{"Can't open the project file"});
      // The message names the file without its directory, such as "bad.mrf: "; the reason that
      // follows is left open here.
      QVERIFY(gui.Messages.front().startsWith(QFileInfo(path).fileName() + ": "));
    }
  }

  void picturesOnTheCommandLineOpenIntoTheirViews() {
    test::Gui gui;
    TCommandLine options;
    options.Project = QUELVANE_EXAMPLES "/faces.mrf";
    options.Start = QUELVANE_EXAMPLES "/start24.bmp";
    options.Final = QUELVANE_EXAMPLES "/final8.bmp";
    options.Background = QUELVANE_EXAMPLES "/start8.bmp";
    ApplyCommandLine(options, *gui.Frame);
    TMorphFrame& f = *gui.Frame;
    QVERIFY(f.Mesh->PointCount() > 0);
    // The pointers are checked first because the bit counts below are read through them; QVERIFY
    // leaves the test when one is null.
    QVERIFY(f.StartView->Dib && f.FinalView->Dib && f.BackgroundView->Dib);
    // The pictures keep the depth of their files, 24 bits for Start and 8 for the other two, so
    // nothing is converted on the way into these views.
    QCOMPARE(f.StartView->Dib->BitCount(), std::int16_t{24});
    QCOMPARE(f.FinalView->Dib->BitCount(), std::int16_t{8});
    QCOMPARE(f.BackgroundView->Dib->BitCount(), std::int16_t{8});
    QVERIFY(gui.Messages.isEmpty());
  }

  // Each picture that can't be used gives the message Open Picture gives; the
  // rest still open.
  void aPictureThatCantBeReadGivesItsMessageAndTheRestOpen() {
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("BM not a bitmap");
    bad.close();
    test::Gui gui;
    TCommandLine options;
    options.Start = dir.filePath("missing.bmp").toStdString();
    options.Final = QUELVANE_EXAMPLES "/final24.bmp";
    // fileName() holds the full path here, yet the expected message shows just bad.bmp.
    options.Background = bad.fileName().toStdString();
    ApplyCommandLine(options, *gui.Frame);
    // The list is compared whole: Start's refusal comes before Background's, and the good Final
    // picture between them adds no message.
    QCOMPARE(gui.Messages, (QStringList{"Can't open the bitmap file\nmissing.bmp: No such file or directory",
                                        "Couldn't create a bitmap from the file\nbad.bmp: not a Windows bitmap this "
                                        "program reads (40-byte header, 1, 4, 8 or 24 bits, uncompressed)"}));
    QVERIFY(!gui.Frame->StartView->Dib);
    QVERIFY(gui.Frame->FinalView->Dib);
    QVERIFY(!gui.Frame->BackgroundView->Dib);
  }

  // A refusal names its file and says why on a second line under the
  // reader's message, bitmaps as bitmaps and other pictures as pictures;
  // standard error says what the box said.
  void refusalsNameTheFileAndTheReasonInTheBoxAndOnStandardError_data() {
    // The word "project" in this column isn't an option of the program; the test uses it to choose
    // the Project field.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");  // empty: no such file
    QTest::addColumn<QString>("box");
    QTest::newRow("missing bitmap") << "--start"
                                    << "missing.bmp" << QByteArray()
                                    << "Can't open the bitmap file\nmissing.bmp: No such file or directory";
    QTest::newRow("missing PNG") << "--final"
                                 << "missing.png" << QByteArray()
                                 << "Can't open the picture file\nmissing.png: No such file or directory";
    // The length has to be given because the data holds zero bytes: measured as a C string it
    // would end after 8 bytes instead of 10.
    QTest::newRow("PNG cut short") << "--background"
                                   << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10)
                                   << "Couldn't create a picture from the file\ncut.png: PNG: the file ends early";
    // The contents decide the wording, not the extension: a .bmp name still gives "picture". The
    // expected text stops after the file name, and the comparison accepts any reason after it.
    QTest::newRow("JPEG named .bmp") << "--start"
                                     << "photo.bmp" << QByteArray("\xFF\xD8\xFF\xE0", 4)
                                     << "Couldn't create a picture from the file\nphoto.bmp: ";
    // When neither PNG, JPEG nor WebP is recognised, the message falls back to the bitmap wording.
    QTest::newRow("no picture at all") << "--start"
                                       << "notes.txt" << QByteArray("some words")
                                       << "Couldn't create a bitmap from the file\nnotes.txt: not a Windows bitmap, "
                                          "PNG, JPEG or WebP file";
    QTest::newRow("missing project") << "project"
                                     << "missing.mrf" << QByteArray()
                                     << "Can't open the project file\nmissing.mrf: the file can't be opened.";
  }

  void refusalsNameTheFileAndTheReasonInTheBoxAndOnStandardError() {
    QFETCH(QString, option);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // The QFile lives in this block, so it is closed and flushed before the program reads the
    // path. With no bytes the file is never made, which is the missing-file case.
    if (!bytes.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    // The chained conditional yields a reference to one field, which is then assigned. A name that
    // matches none of the first three, here --background, falls through to Background.
    TCommandLine options;
    (option == "project"   ? options.Project
     : option == "--start" ? options.Start
     : option == "--final" ? options.Final
                           : options.Background) = path.toStdString();
    test::Gui gui;
    std::ostringstream errors;
    // Standard error goes to a local buffer for this one call. It must be put back before any
    // check, since a failing check returns at once and would leave std::cerr pointing at a
    // destroyed buffer.
    std::streambuf* before = std::cerr.rdbuf(errors.rdbuf());
    ApplyCommandLine(options, *gui.Frame);
    std::cerr.rdbuf(before);
    QCOMPARE(gui.Messages.size(), 1);
    // A project refusal has its first line as the box's caption, while a picture refusal has an
    // empty caption and both lines in the message. Joining caption and message with a line break
    // gives the two the same form, as in "Can't open the project file", then "missing.mrf: the
    // file can't be opened."
    const QString shown =
        gui.Captions.front().isEmpty() ? gui.Messages.front() : gui.Captions.front() + "\n" + gui.Messages.front();
    QVERIFY2(shown.startsWith(box), qPrintable(shown));
    // The program's name stands once, before the first of the two lines, and one line break ends
    // the output.
    QCOMPARE(QString::fromStdString(errors.str()), "quelvane: " + shown + "\n");
  }

  // A named pipe as project or picture would wait for a writer for ever:
  // each is refused at once with what it is.
  void aNamedPipeIsRefusedAsProjectAndAsPicture() {
    QTemporaryDir dir;
    const std::string project = dir.filePath("pipe.mrf").toStdString();
    const std::string picture = dir.filePath("pipe.bmp").toStdString();
    // mkfifo returns 0 on success; without a real pipe the test would only repeat the missing-file
    // case.
    QCOMPARE(::mkfifo(project.c_str(), 0600), 0);
    QCOMPARE(::mkfifo(picture.c_str(), 0600), 0);
    test::Gui gui;
    ApplyCommandLine(ProjectOnly(project), *gui.Frame);
    QCOMPARE(gui.Captions, QStringList{"Can't open the project file"});
    QCOMPARE(gui.Messages, QStringList{"pipe.mrf: it is a named pipe, not a regular file."});
    TCommandLine options;
    options.Start = picture;
    options.Final = QUELVANE_EXAMPLES "/final24.bmp";
    // The same frame is used again, so Messages still holds the project's refusal: the count
    // becomes 2 and back() is the picture's. Project is left empty and adds nothing.
    ApplyCommandLine(options, *gui.Frame);
    QCOMPARE(gui.Messages.size(), 2);
    QCOMPARE(gui.Messages.back(),
             QStringLiteral("Can't open the bitmap file\npipe.bmp: it is a named pipe, not a regular file"));
    QVERIFY(!gui.Frame->StartView->Dib);
    QVERIFY(gui.Frame->FinalView->Dib);
  }
};

}  // namespace quelvane

// QTEST_MAIN supplies main() and the application object the widgets need. The .moc include after
// it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(quelvane::CommandLineTest)
#include "CommandLineTest.moc"
