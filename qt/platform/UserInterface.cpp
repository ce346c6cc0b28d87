/*
 * Puts each question to the user through one shared set of hooks: a hook that is set answers in
 * place of the Qt dialog, otherwise the dialog is built and run modally. Choices come back as
 * optionals, empty when the user cancels. Messages from the core pass through TMessageBoxSink,
 * which moves them to the application's thread before they reach ShowMessage.
 */
#include "qt/platform/UserInterface.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

#include "qt/platform/Dialog.h"

namespace quelvane {

TUserInterface& TUserInterface::Hooks() {
  static TUserInterface hooks;
  return hooks;
}

void TUserInterface::ShowMessage(const QString& text, const QString& caption) {
  if (Hooks().MessageBox) {
    Hooks().MessageBox(text, caption);
    return;
  }
  // No owner, OK only, no icon, modal for the whole program.
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void TMessageBoxSink::Show(const std::string& text, const std::string& caption) {
  const QString t = QString::fromStdString(text), c = QString::fromStdString(caption);
  QCoreApplication* app = QCoreApplication::instance();
  // Widgets may be used only on the application's thread, so other threads queue the message
  // there; the lambda holds its own copies of the strings.
  if (app && QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(
        app, [t, c] { TUserInterface::ShowMessage(t, c); }, Qt::QueuedConnection);
    return;
  }
  TUserInterface::ShowMessage(t, c);
}

bool TUserInterface::AskYesNo(const QString& text, const QString& caption) {
  if (Hooks().YesNo) return Hooks().YesNo(text, caption);
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::Yes);
  box.setWindowModality(Qt::ApplicationModal);
  // Escape or closing the box counts as No, although Enter gives Yes.
  return box.exec() == QMessageBox::Yes;
}

namespace {

// With the default "bmp", "scene" becomes "scene.bmp", while "scene.v2" stays as it is because
// "v2" already counts as an extension.
QString WithExtension(QString path, const TFileRequest& r) {
  if (!r.DefaultExtension.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += "." + r.DefaultExtension;
  return path;
}

// The dialog is given the default extension, so that what it checks (that
// an opened file exists, whether a saved one would replace another) is the
// name the program then uses.
std::optional<QString> AskFile(const TFileRequest& request, bool forSaving) {
  QFileDialog dialog(request.Owner, QString(), request.SuggestedFile, FileDialogFilter(request));
  dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setDefaultSuffix(request.DefaultExtension);
  // The Qt option is the negative of the request's flag, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().constFirst();
  if (path.isEmpty()) return std::nullopt;
  return WithExtension(path, request);
}

}  // namespace

QString FileDialogFilter(const TFileRequest& r) {
  // One filter before "Windows bitmap" gives "Pictures (*.png);;Windows bitmap (*.bmp)"; Qt
  // separates filters by two semicolons and starts with the first.
  QStringList filters = r.FiltersBefore;
  filters << r.FilterName + " (" + r.Pattern + ")";
  return filters.join(";;");
}

std::optional<QString> TUserInterface::AskOpenFile(const TFileRequest& request) {
  // A hook's path is returned as given: the default extension is added only to paths from the real
  // dialog.
  if (Hooks().OpenFile) return Hooks().OpenFile(request);
  return AskFile(request, false);
}

std::optional<QString> TUserInterface::AskSaveFile(const TFileRequest& request) {
  if (Hooks().SaveFile) return Hooks().SaveFile(request);
  return AskFile(request, true);
}

std::optional<TColor> TUserInterface::AskColor(QWidget* owner, const QString& title) {
  if (Hooks().ChooseColor) return Hooks().ChooseColor(owner);
  QColorDialog dialog(Qt::black, owner);
  // Custom colours belong to QColorDialog as a whole and outlast a single dialog, so they are set
  // back to white each time.
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
  dialog.setOption(QColorDialog::NoButtons, false);
  dialog.setWindowTitle(title);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QColor c = dialog.selectedColor();
  return TColor{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                static_cast<std::uint8_t>(c.blue())};
}

std::optional<QString> TUserInterface::AskDirectory(QWidget* owner, const QString& current, const QString& title) {
  if (Hooks().ChooseDirectory) return Hooks().ChooseDirectory(owner, current);
  const QString dir = QFileDialog::getExistingDirectory(owner, title, current);
  // Qt reports a cancelled choice as an empty string.
  if (dir.isEmpty()) return std::nullopt;
  return dir;
}

int TUserInterface::Run(TDialog& dialog) {
  if (Hooks().ExecDialog) return Hooks().ExecDialog(dialog);
  return dialog.exec();
}

}  // namespace quelvane
