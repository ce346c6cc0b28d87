// A copy of the project kept beside the user's data while it holds work that
// no save has put on the disk, so that a crash loses at most a few seconds.
// It is written a few seconds after the last change, through the safe writer,
// and removed by a save, by New and by a clean exit; one found at start-up
// was left by a run that ended otherwise, and the program offers it back.
//
// Beside the copy, recovery.path names the file the project belongs to (or
// was restored from), so that saving it back can offer that name.
//
// One running program keeps one file: a lock beside it tells a second one
// started meanwhile to keep none (and not to offer the first one's).
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quelvane {

class TRecoveryFile : public QObject {
  Q_OBJECT

 public:
  static constexpr int DefaultDelayMs = 3000;
  static constexpr char FileName[] = "recovery.mrf";
  static constexpr char FileNoteName[] = "recovery.path";

  // $XDG_STATE_HOME/quelvane, or ~/.local/state/quelvane without it.
  static QString DefaultDirectory();

  // project gives the project's file bytes now, file the name of the file it
  // belongs to (empty: none); write puts the project into a file and tells
  // whether it is complete, and if not why. baseline: the bytes that need no keeping (the
  // project as the program started with it).
  TRecoveryFile(QString directory, std::function<std::string()> project, std::function<QString()> file,
                std::function<bool(const std::string& path, std::string* reason)> write, std::string baseline,
                int delayMs = DefaultDelayMs);
  // A clean exit: the copy goes.
  ~TRecoveryFile() override;

  // Takes the lock; false when another running program holds it, and then
  // this one keeps nothing. Made the directory if needed; a directory that
  // can't be made or locked is told of through NotKept.
  bool Acquire();
  bool Active() const { return Lock && Lock->isLocked(); }

  QString Path() const;
  // A copy left by an earlier run, when it was written and the file its
  // project belonged to (empty when it had none or the note is missing).
  bool Found() const;
  QDateTime WrittenAt() const;
  QString KeptFile() const;

  // The project may have changed: it is looked at once the delay has passed
  // without another change.
  void NoteChanged();
  // The project as it is now is on the disk (saved) or needs no keeping
  // (New): the copy goes until it changes again.
  void NoteSaved(const std::string& bytes);
  // Writes the copy now if the project differs from the baseline and from
  // the copy; removes it when it equals the baseline. False when a write failed.
  bool Flush();
  void Remove();
  bool Pending() const { return Timer.isActive(); }

 signals:
  // The copy can't be kept, and why: told once, and again only after a copy
  // has been written since.
  void NotKept(const QString& why);

 private:
  QString NotePath() const;
  bool WriteNote(const QString& file) const;
  void TellNotKept(const QString& why);

  QString Directory;
  std::function<std::string()> Project;
  std::function<QString()> File;
  std::function<bool(const std::string&, std::string*)> Write;
  bool Told = false;  // NotKept since the last copy written
  std::string Baseline;
  std::string Written;                 // what the copy holds; empty: no copy of ours
  std::optional<QString> WrittenFile;  // what the note beside it says, if it was written
  QTimer Timer;
  std::unique_ptr<QLockFile> Lock;
};

}  // namespace quelvane
