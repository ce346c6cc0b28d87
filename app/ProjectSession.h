// The project the desktop program works on, below its windows: the mesh, the
// undo steps, the file each step belongs to, whether the project differs from
// that file, the recovery copy kept while it does, and what the answers to the
// save question do. The frame shows it, asks the user and forwards commands.
//
// Every step names the project it belongs to, so undoing New or Open brings
// back the earlier project with its own file (or none). A restored recovery
// copy is a project of its own: untitled, changed, offering the file it was
// kept from when it is saved.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SavePrompt.h"
#include "project/MeshHistory.h"
#include "project/MorphMesh.h"

namespace quelvane {

class TRecoveryFile;

class TProjectSession : public QObject, public TMeshOwner {
  Q_OBJECT

 public:
  static constexpr std::int16_t InitialFrames = 30;

  // The questions a save may need, answered by the frame (or a test).
  struct TAsk {
    // "Save changes to the project?"
    std::function<TSavePrompt::TAnswer()> SaveChanges;
    // The save dialog, starting at suggested (may be empty); none: cancelled.
    std::function<std::optional<QString>(const QString& suggested)> File;
    // The project could not be written completely.
    std::function<void()> NotWritten;
  };

  // An untitled, empty project of InitialFrames frames; views gets the
  // project's repaints (may be null).
  explicit TProjectSession(TMeshOwner* views = nullptr);
  ~TProjectSession() override;

  // Null once Close let the project go (or no project could be made).
  TMorphMesh* Mesh() const { return Mesh_.get(); }
  // The current step's file; empty while untitled.
  const QString& File() const;
  // The name the save dialog starts with: none, as it always was, but for a
  // restored copy the file it was kept from.
  QString SuggestedFile() const;
  // Whether the mesh as it is now differs from its file or, untitled, from
  // what New made. Only reads: a change not yet recorded counts too.
  bool IsModified() const;
  bool CanUndo() const { return History.CanUndo(); }
  bool CanRedo() const { return History.CanRedo(); }

  // The mesh as it is now becomes a step; nothing when it is unchanged, so
  // a pick that moved nothing leaves no trace.
  void RecordEdit();
  enum class TMove { Moved, NoStep, Refused };
  // One step back or forth, its mesh and its file. frames > 0: only to a
  // step of that many frames (views are playing them), else Refused.
  TMove Undo(std::int16_t frames = 0);
  TMove Redo(std::int16_t frames = 0);

  // An empty, untitled project of frames frames, or, when none can be made,
  // of the amount it had; true when frames were made. The old project stays
  // one undo away.
  bool New(std::int16_t frames);
  // Loads the project file at path, which becomes the project's file; false
  // with the reason when refused, and then nothing changed. Only a regular
  // file is read: a named pipe would hang the program until written to.
  // warning: what the reader noted in a file it accepted (trailing bytes).
  bool Open(const QString& path, std::string* reason = nullptr, std::string* warning = nullptr);
  // Writes the project to path, which becomes its file; false when it could
  // not be written completely.
  bool SaveTo(const QString& path);
  // Save: to the file, or to one the user chooses when chooseFile or
  // untitled; false when cancelled or not written.
  bool Save(bool chooseFile, const TAsk& ask);
  // Before the project is replaced or closed: asks only when it has unsaved
  // changes; Save saves as Save does. False when the project must stay.
  bool MayDiscardChanges(const TAsk& ask);
  // The program is ending: the project goes (the recovery copy with the
  // session, unless a crash comes first).
  void Close();

  // Keeps a recovery copy in directory (see RecoveryFile.h); false when
  // another running program keeps its own. A copy an earlier run left is
  // then either restored or dropped before the changes are watched.
  bool KeepRecovery(const QString& directory, int delayMs);
  TRecoveryFile* Recovery() const { return Recovery_.get(); }
  // The left copy as the current project, untitled and changed, where the
  // undo history begins; the copy stays until the work is saved or
  // discarded. False with the reason when it is no project file; it is then
  // removed.
  bool RestoreRecovery(std::string* reason = nullptr);
  void DropRecovery();

  // TMeshOwner: the project changed; passed on to the views.
  void RepaintFrames(std::int16_t from, std::int16_t to) override;
  void RepaintRect(std::int16_t frame, const TRect16& rect) override;
  void RepaintShape(std::int16_t from, std::int16_t to, const TMeshShape& shape) override;

 signals:
  // The file, the modified state or the undo steps may have changed.
  void Changed();
  // The recovery copy can't be kept (see TRecoveryFile::NotKept).
  void RecoveryNotKept(const QString& why);

 private:
  struct TDocument {
    QString File;                     // empty: untitled
    QString Suggested;                // untitled: the file to offer on saving
    std::optional<std::string> Made;  // untitled: the bytes that count as unchanged
  };
  const TDocument& Current() const { return Documents[History.CurrentDocument()]; }
  // The file the project is saved to or was kept from; empty: none.
  QString BelongsTo() const;
  // A project replaced the mesh: its first step.
  void Begin(TDocument document);
  TMove Step(bool undo, std::int16_t frames);
  void NoteChanged();

  TMeshOwner* Views;
  std::unique_ptr<TMorphMesh> Mesh_;
  std::vector<TDocument> Documents;
  TMeshHistory History;
  // What each file held when this program last read or wrote it.
  std::map<QString, std::string> OnDisk;
  std::unique_ptr<TRecoveryFile> Recovery_;
};

}  // namespace quelvane
