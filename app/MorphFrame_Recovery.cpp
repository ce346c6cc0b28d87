// The frame's side of the recovery copy: what starts it, what changes it and
// the offer of one a crashed run left behind.
#include <QLocale>

#include <iostream>

#include "app/MorphFrame.h"
#include "app/RecoveryFile.h"
#include "qt/platform/UserInterface.h"

namespace quelvane {

void TMorphFrame::KeepRecovery(const QString& directory, int delayMs) {
  // The project the program starts with needs no keeping; one opened since
  // (from the command line, say) is not saved from this run, so it does.
  const auto empty = TMorphMesh::Create(nullptr, InitialFrames);
  auto recovery = std::make_unique<TRecoveryFile>(
      directory, [this] { return Mesh ? Mesh->Serialize() : std::string(); },
      [this](const std::string& path) { return Mesh && Mesh->Save(path); }, empty ? empty->Serialize() : "", delayMs);
  if (!recovery->Acquire()) return;
  Recovery_ = std::move(recovery);
  if (Recovery_->Found()) {
    const QString when = QLocale().toString(Recovery_->WrittenAt(), QLocale::ShortFormat);
    const bool restore = TUserInterface::AskYesNo(
        QStringLiteral("Quelvane was not closed properly. Restore the project it kept at %1?").arg(when),
        QStringLiteral("Quelvane"));
    // Restored, it is the current project, still unsaved: the copy stays.
    if (!restore || !OpenProject(Recovery_->Path())) {
      if (restore) std::cerr << "quelvane: " << Recovery_->Path().toStdString() << ": not a valid project file\n";
      Recovery_->Remove();
    }
  }
  NoteChanged();
}

void TMorphFrame::NoteChanged() {
  if (Recovery_) Recovery_->NoteChanged();
}

void TMorphFrame::NoteSaved() {
  if (Recovery_ && Mesh) Recovery_->NoteSaved(Mesh->Serialize());
}

}  // namespace quelvane
