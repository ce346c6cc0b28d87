#include "app/ProjectSession.h"

#include <utility>

#include "app/RecoveryFile.h"
#include "platform/ByteSource.h"
#include "platform/RegularFile.h"

namespace quelvane {

TProjectSession::TProjectSession(TMeshOwner* views) : Views(views), Mesh_(TMorphMesh::Create(this, InitialFrames)) {
  const std::string bytes = Mesh_ ? Mesh_->Serialize() : std::string();
  Documents.push_back({QString(), QString(), bytes});
  History = TMeshHistory(bytes, TMeshHistory::DefaultSteps, 0);
}

TProjectSession::~TProjectSession() = default;

const QString& TProjectSession::File() const { return Current().File; }

QString TProjectSession::SuggestedFile() const { return Current().File.isEmpty() ? Current().Suggested : QString(); }

QString TProjectSession::BelongsTo() const {
  const TDocument& d = Current();
  return d.File.isEmpty() ? d.Suggested : d.File;
}

bool TProjectSession::IsModified() const {
  if (!Mesh_) return false;
  const std::string bytes = Mesh_->Serialize();
  const TDocument& d = Current();
  if (d.File.isEmpty()) return !d.Made || *d.Made != bytes;
  // Another project saved to the same file since counts: the file is compared.
  const auto disk = OnDisk.find(d.File);
  return disk == OnDisk.end() || disk->second != bytes;
}

void TProjectSession::RecordEdit() {
  if (!Mesh_) return;
  History.Record(Mesh_->Serialize(), History.CurrentDocument());
  emit Changed();
}

void TProjectSession::Begin(TDocument document) {
  Documents.push_back(std::move(document));
  History.Record(Mesh_->Serialize(), static_cast<std::uint32_t>(Documents.size() - 1));
  emit Changed();
}

TProjectSession::TMove TProjectSession::Undo(std::int16_t frames) { return Step(true, frames); }
TProjectSession::TMove TProjectSession::Redo(std::int16_t frames) { return Step(false, frames); }

TProjectSession::TMove TProjectSession::Step(bool undo, std::int16_t frames) {
  if (!Mesh_) return TMove::NoStep;
  RecordEdit();  // a drag still held is a step of its own
  const std::string* bytes = undo ? History.Undo() : History.Redo();
  if (!bytes) return TMove::NoStep;
  if (frames > 0 && TMorphMesh::FrameCountOf(*bytes) != frames) {
    if (undo) {
      History.Redo();
    } else {
      History.Undo();
    }
    return TMove::Refused;
  }
  TMemorySource source(*bytes);
  Mesh_->Load(source);
  emit Changed();
  return TMove::Moved;
}

bool TProjectSession::New(std::int16_t frames) {
  if (!Mesh_) return false;
  RecordEdit();
  const std::int16_t before = Mesh_->FrameCount();
  Mesh_.reset();
  Mesh_ = TMorphMesh::Create(this, frames);
  const bool made = Mesh_ != nullptr;
  if (!made) Mesh_ = TMorphMesh::Create(this, before);
  if (!Mesh_) return false;
  const std::string bytes = Mesh_->Serialize();
  // Emptied on purpose: nothing to keep.
  if (Recovery_) Recovery_->NoteSaved(bytes);
  Begin({QString(), QString(), bytes});
  return made;
}

bool TProjectSession::Open(const QString& path, std::string* reason, std::string* warning) {
  if (!Mesh_) return false;
  if (std::string why = NotARegularFile(path.toStdString()); !why.empty()) {
    if (reason) *reason = std::move(why);
    return false;
  }
  RecordEdit();  // the positions replaced stay one undo away
  if (!Mesh_->Load(path.toStdString(), reason, warning)) return false;
  OnDisk[path] = Mesh_->Serialize();
  Begin({path, QString(), std::nullopt});
  return true;
}

bool TProjectSession::SaveTo(const QString& path) {
  if (!Mesh_) return false;
  RecordEdit();
  if (!Mesh_->Save(path.toStdString())) return false;
  const std::string bytes = Mesh_->Serialize();
  OnDisk[path] = bytes;
  // The project goes by its new name, back to its first step.
  TDocument& d = Documents[History.CurrentDocument()];
  d.File = path;
  d.Suggested.clear();
  if (Recovery_) Recovery_->NoteSaved(bytes);
  emit Changed();
  return true;
}

bool TProjectSession::Save(bool chooseFile, const TAsk& ask) {
  QString path = File();
  if (chooseFile || path.isEmpty()) {
    const std::optional<QString> chosen = ask.File(SuggestedFile());
    if (!chosen) return false;
    path = *chosen;
  }
  // A project that could not be written completely must not pass unnoticed.
  if (SaveTo(path)) return true;
  ask.NotWritten();
  return false;
}

bool TProjectSession::MayDiscardChanges(const TAsk& ask) {
  if (!Mesh_) return true;
  RecordEdit();
  if (!IsModified()) return true;
  switch (ask.SaveChanges()) {
    case TSavePrompt::Save:
      return Save(false, ask);
    case TSavePrompt::Discard:
      return true;
    case TSavePrompt::Cancel:
      break;
  }
  return false;
}

void TProjectSession::Close() { Mesh_.reset(); }

bool TProjectSession::KeepRecovery(const QString& directory, int delayMs) {
  // The project the program starts with needs no keeping; one opened since
  // (from the command line, say) is not saved from this run, so it does.
  const auto empty = TMorphMesh::Create(nullptr, InitialFrames);
  auto recovery = std::make_unique<TRecoveryFile>(
      directory, [this] { return Mesh_ ? Mesh_->Serialize() : std::string(); }, [this] { return BelongsTo(); },
      [this](const std::string& path, std::string* reason) { return Mesh_ && Mesh_->Save(path, reason); },
      empty ? empty->Serialize() : "", delayMs);
  connect(recovery.get(), &TRecoveryFile::NotKept, this, &TProjectSession::RecoveryNotKept);
  if (!recovery->Acquire()) return false;
  Recovery_ = std::move(recovery);
  // A copy left behind must not be overwritten before the user has decided.
  if (!Recovery_->Found()) NoteChanged();
  return true;
}

bool TProjectSession::RestoreRecovery(std::string* reason) {
  if (!Recovery_ || !Mesh_) return false;
  const QString kept = Recovery_->KeptFile();
  if (!Mesh_->Load(Recovery_->Path().toStdString(), reason)) {
    DropRecovery();
    return false;
  }
  // The history starts here: an undo back to the project of a moment ago
  // would let the copy go with the work still unsaved.
  Documents.push_back({QString(), kept, std::nullopt});
  History =
      TMeshHistory(Mesh_->Serialize(), TMeshHistory::DefaultSteps, static_cast<std::uint32_t>(Documents.size() - 1));
  NoteChanged();
  emit Changed();
  return true;
}

void TProjectSession::DropRecovery() {
  if (!Recovery_) return;
  Recovery_->Remove();
  NoteChanged();
}

void TProjectSession::NoteChanged() {
  if (Recovery_) Recovery_->NoteChanged();
}

// The project calls these after every change it makes.
void TProjectSession::RepaintFrames(std::int16_t from, std::int16_t to) {
  NoteChanged();
  if (Views) Views->RepaintFrames(from, to);
}

void TProjectSession::RepaintRect(std::int16_t frame, const TRect16& rect) {
  NoteChanged();
  if (Views) Views->RepaintRect(frame, rect);
}

void TProjectSession::RepaintShape(std::int16_t from, std::int16_t to, const TMeshShape& shape) {
  NoteChanged();
  if (Views) Views->RepaintShape(from, to, shape);
}

}  // namespace quelvane
