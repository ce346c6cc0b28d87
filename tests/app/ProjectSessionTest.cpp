// The project session without a window: which file each undo step goes with,
// whether the project has unsaved changes, what the answers to the save
// question do, and the recovery copy of a project restored after a crash.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "app/ProjectSession.h"
#include "app/RecoveryFile.h"

namespace quelvane {

namespace {

// A point where nothing is yet: a change of the project.
void AddPoint(TProjectSession& s, std::int16_t at) {
  s.Mesh()->AddOrPick(0, TRect16{at, at, static_cast<std::int16_t>(at + 10), static_cast<std::int16_t>(at + 10)});
  s.RecordEdit();
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The answers a test gives to the save question and the save dialog, and
// what was asked.
struct TAnswers {
  TSavePrompt::TAnswer Answer = TSavePrompt::Cancel;
  std::optional<QString> Chosen;  // none: the dialog is cancelled
  int Questions = 0, Dialogs = 0, Failures = 0;
  QString Suggested;
  TProjectSession::TAsk Ask() {
    TProjectSession::TAsk ask;
    ask.SaveChanges = [this] { return ++Questions, Answer; };
    ask.File = [this](const QString& suggested) {
      ++Dialogs;
      Suggested = suggested;
      return Chosen;
    };
    ask.NotWritten = [this] { ++Failures; };
    return ask;
  }
};

}  // namespace

class ProjectSessionTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir Dir;
  QString PathOf(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
  // A project of `points` points written to name.
  QString Written(const char* name, int points) {
    TProjectSession other;
    for (int i = 0; i < points; ++i) AddPoint(other, static_cast<std::int16_t>(1000 * (i + 1)));
    const QString path = PathOf(name);
    return other.SaveTo(path) ? path : QString();
  }

 private slots:
  void init() { TMorphMesh::PointSize = TMorphMesh::DefaultPointSize; }

  // Every step keeps the file it went with: undoing Open, New or a change
  // after Save as brings back that file and whether the project differs from it.
  void eachStepGoesWithItsFile() {
    const QString a = Written("a.mrf", 2), own = PathOf("own.mrf");
    TProjectSession s;
    QVERIFY(!s.IsModified());
    AddPoint(s, 100);
    QVERIFY(s.IsModified());
    QVERIFY(s.SaveTo(own));
    AddPoint(s, 200);
    QVERIFY(s.Open(a));
    QVERIFY(s.New(12));
    AddPoint(s, 300);
    struct {
      const char* step;
      QString file;
      bool modified;
      std::int16_t points, frames;
    } const back[] = {
        {"New", QString(), false, 0, 12}, {"Open", a, false, 2, 30},         {"before Open", own, true, 2, 30},
        {"at Save", own, false, 1, 30},   {"before Save", own, true, 0, 30},  // renamed by Save as
    };
    QCOMPARE(s.File(), QString());
    QVERIFY(s.IsModified());
    for (const auto& b : back) {
      QCOMPARE(s.Undo(), TProjectSession::TMove::Moved);
      QVERIFY2(s.File() == b.file, b.step);
      QVERIFY2(s.IsModified() == b.modified, b.step);
      QVERIFY2(s.Mesh()->PointCount() == b.points, b.step);
      QVERIFY2(s.Mesh()->FrameCount() == b.frames, b.step);
    }
    QCOMPARE(s.Undo(), TProjectSession::TMove::NoStep);
    for (int i = 0; i < 4; ++i) QCOMPARE(s.Redo(), TProjectSession::TMove::Moved);
    QCOMPARE(s.File(), QString());
    QCOMPARE(s.Mesh()->FrameCount(), std::int16_t{12});
  }

  // What counts as unchanged is what the file holds now: another project
  // saved over it since makes the older step one with unsaved changes.
  void theFileIsComparedAsItIsNow() {
    const QString a = Written("shared.mrf", 1);
    TProjectSession s;
    QVERIFY(s.Open(a));
    QVERIFY(s.Open(a));
    AddPoint(s, 500);
    QVERIFY(s.SaveTo(a));
    QCOMPARE(s.Undo(), TProjectSession::TMove::Moved);  // the second open's bytes
    QVERIFY(s.IsModified());
    QCOMPARE(s.Undo(), TProjectSession::TMove::Moved);  // the first open's
    QCOMPARE(s.File(), a);
    QVERIFY(s.IsModified());
    // Save as starts with no name, as it always has, even for a project with a file.
    TAnswers answers;
    QVERIFY(!s.Save(true, answers.Ask()));
    QCOMPARE(answers.Dialogs, 1);
    QCOMPARE(answers.Suggested, QString());
  }

  // Asking is no change: nothing recorded, nothing told.
  void isModifiedOnlyReads() {
    TProjectSession s;
    QSignalSpy changed(&s, &TProjectSession::Changed);
    s.Mesh()->AddOrPick(0, TRect16{10, 10, 20, 20});  // not recorded yet, as during a drag
    QVERIFY(s.IsModified());
    QVERIFY(s.IsModified());
    QVERIFY(!s.CanUndo());
    QCOMPARE(changed.count(), 0);
    s.RecordEdit();
    QVERIFY(s.CanUndo());
    QCOMPARE(changed.count(), 1);
  }

  // Views playing 12 frames: a step to a project of another amount is refused
  // and leaves everything as it was.
  void aStepToAnotherAmountOfFramesCanBeRefused() {
    TProjectSession s;
    QVERIFY(s.New(12));
    QCOMPARE(s.Undo(12), TProjectSession::TMove::Refused);
    QCOMPARE(s.Mesh()->FrameCount(), std::int16_t{12});
    QVERIFY(s.CanUndo() && !s.CanRedo());
    QCOMPARE(s.Undo(), TProjectSession::TMove::Moved);
    QCOMPARE(s.Redo(30), TProjectSession::TMove::Refused);
    QCOMPARE(s.Mesh()->FrameCount(), std::int16_t{30});
  }

  // The answers to "Save changes to the project?" before the project goes.
  // dialog: whether the save dialog opened; goesOn: whether the project may go.
  void theSaveQuestionsAnswers_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("chosen");  // "": cancelled, "bad": can't be written
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("writtenTo");
    QTest::addColumn<bool>("goesOn");
    const int save = TSavePrompt::Save, discard = TSavePrompt::Discard, cancel = TSavePrompt::Cancel;
    QTest::newRow("unchanged") << false << false << save << "" << false << false << "" << true;
    QTest::newRow("Cancel") << true << false << cancel << "" << true << false << "" << false;
    QTest::newRow("Discard") << true << false << discard << "" << true << false << "" << true;
    QTest::newRow("Save, untitled") << true << false << save << "new.mrf" << true << true << "new.mrf" << true;
    QTest::newRow("Save to its file") << true << true << save << "" << true << false << "own.mrf" << true;
    QTest::newRow("Save, dialog cancelled") << true << false << save << "" << true << true << "" << false;
    QTest::newRow("Save fails") << true << false << save << "bad" << true << true << "" << false;
  }

  void theSaveQuestionsAnswers() {
    QFETCH(bool, changed);
    QFETCH(bool, hasFile);
    QFETCH(int, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    QFETCH(bool, dialog);
    QFETCH(QString, writtenTo);
    QFETCH(bool, goesOn);
    QTemporaryDir dir;
    TProjectSession s;
    if (hasFile) QVERIFY(s.SaveTo(dir.filePath("own.mrf")));
    if (changed) AddPoint(s, 100);
    TAnswers a;
    a.Answer = static_cast<TSavePrompt::TAnswer>(answer);
    if (!chosen.isEmpty()) a.Chosen = dir.filePath(chosen == "bad" ? "no/such/dir/x.mrf" : chosen);
    const std::string bytes = s.Mesh()->Serialize();
    QCOMPARE(s.MayDiscardChanges(a.Ask()), goesOn);
    QCOMPARE(a.Questions, asked ? 1 : 0);
    QCOMPARE(a.Dialogs, dialog ? 1 : 0);
    QCOMPARE(a.Failures, chosen == "bad" ? 1 : 0);
    if (!writtenTo.isEmpty()) {
      QCOMPARE(Contents(dir.filePath(writtenTo)), QByteArray::fromStdString(bytes));
      QCOMPARE(s.File(), dir.filePath(writtenTo));
    }
    QCOMPARE(s.IsModified(), changed && writtenTo.isEmpty());
  }

  // Undoing an Open after the question's Discard brings back the untitled
  // project: saving it asks for a file and leaves the opened one alone.
  void undoneOpenIsNotSavedOverTheOpenedFile() {
    const QString opened = Written("opened.mrf", 3);
    const QByteArray before = Contents(opened);
    TProjectSession s;
    AddPoint(s, 100);
    TAnswers a;
    a.Answer = TSavePrompt::Discard;
    QVERIFY(s.MayDiscardChanges(a.Ask()));
    QVERIFY(s.Open(opened));
    QCOMPARE(s.Undo(), TProjectSession::TMove::Moved);
    QCOMPARE(s.File(), QString());
    a.Answer = TSavePrompt::Save;
    QVERIFY(!s.MayDiscardChanges(a.Ask()));  // the dialog is cancelled
    QCOMPARE(a.Questions, 2);
    QCOMPARE(a.Dialogs, 1);
    QCOMPARE(a.Suggested, QString());
    QCOMPARE(Contents(opened), before);
  }

  // A copy left by a crash comes back untitled and unsaved, offering the file
  // it was kept from; it stays until the work is saved elsewhere.
  void aRestoredCopyIsUnsavedWorkOfferingItsFile() {
    QTemporaryDir kept, left;
    const QString own = Written("kept.mrf", 1);
    std::string project;
    {
      TProjectSession crashed;
      QVERIFY(crashed.KeepRecovery(kept.path(), 10000));
      QVERIFY(crashed.Open(own));
      AddPoint(crashed, 300);
      QVERIFY(crashed.Recovery()->Flush());
      project = crashed.Mesh()->Serialize();
      // What the crash leaves behind: the copy and its note, still there.
      for (const char* name : {TRecoveryFile::FileName, TRecoveryFile::FileNoteName})
        QVERIFY(QFile::copy(kept.filePath(name), left.filePath(name)));
    }
    TProjectSession s;
    QVERIFY(s.KeepRecovery(left.path(), 10000));
    QVERIFY(s.Recovery()->Found());
    QCOMPARE(s.Recovery()->KeptFile(), own);
    QVERIFY(s.RestoreRecovery());
    QCOMPARE(s.Mesh()->Serialize(), project);
    QCOMPARE(s.File(), QString());
    QCOMPARE(s.SuggestedFile(), own);
    QVERIFY(s.IsModified());
    // Nothing to undo back to: that would leave the work to no copy.
    QVERIFY(!s.CanUndo());
    QCOMPARE(s.Undo(), TProjectSession::TMove::NoStep);
    AddPoint(s, 400);  // the copy's note keeps the name through changes
    project = s.Mesh()->Serialize();
    const QString copy = s.Recovery()->Path();
    QVERIFY(s.Recovery()->Flush());
    QCOMPARE(Contents(copy), QByteArray::fromStdString(project));
    QCOMPARE(s.Recovery()->KeptFile(), own);

    TAnswers a;
    a.Answer = TSavePrompt::Save;
    QVERIFY(!s.MayDiscardChanges(a.Ask()));
    QCOMPARE(a.Dialogs, 1);
    QCOMPARE(a.Suggested, own);
    QVERIFY(QFile::exists(copy));
    a.Chosen = PathOf("elsewhere.mrf");
    QVERIFY(s.MayDiscardChanges(a.Ask()));
    QCOMPARE(Contents(PathOf("elsewhere.mrf")), QByteArray::fromStdString(project));
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!QFile::exists(left.filePath(TRecoveryFile::FileNoteName)));
    QVERIFY(!s.IsModified());
  }

  // A copy that is no project is dropped, and the project stays as it was.
  void aDamagedCopyIsDropped() {
    QTemporaryDir left;
    QFile junk(left.filePath(TRecoveryFile::FileName));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("MRX");
    junk.close();
    TProjectSession s;
    QVERIFY(s.KeepRecovery(left.path(), 10000));
    std::string reason;
    QVERIFY(!s.RestoreRecovery(&reason));
    QVERIFY(!reason.empty());
    QVERIFY(!s.Recovery()->Found());
    QVERIFY(!s.IsModified());
    QVERIFY(!s.CanUndo());
  }
};

}  // namespace quelvane

QTEST_GUILESS_MAIN(quelvane::ProjectSessionTest)
#include "ProjectSessionTest.moc"
