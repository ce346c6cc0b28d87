// The program's questions to the user — message boxes, file dialogs, the
// colour dialog and its own modal dialogs — behind hooks that tests set to
// answer without a person. Unset hooks put up the real Qt dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/DeviceContext.h"
#include "platform/MessageSink.h"

namespace quelvane {

class TDialog;

struct TFileRequest {
  QWidget* Owner = nullptr;
  QString FilterName;  // "Windows bitmap"
  QString Pattern;     // "*.bmp"
  QString DefaultExtension;
  bool MustExist = true;         // open: the file and its path must exist
  bool OverwritePrompt = false;  // save
  QStringList FiltersBefore;     // whole filters offered first, "Pictures (*.bmp *.png)"
  QString SuggestedFile;         // the file the dialog starts at; empty: the current directory
};

// The file dialog's filter list: FiltersBefore, then "FilterName (Pattern)".
QString FileDialogFilter(const TFileRequest& request);

class TUserInterface {
 public:
  std::function<void(const QString& text, const QString& caption)> MessageBox;
  std::function<std::optional<QString>(const TFileRequest&)> OpenFile;
  std::function<std::optional<QString>(const TFileRequest&)> SaveFile;
  std::function<std::optional<TColor>(QWidget* owner)> ChooseColor;
  // A directory, starting from current.
  std::function<std::optional<QString>(QWidget* owner, const QString& current)> ChooseDirectory;
  // A question answered Yes (true) or No.
  std::function<bool(const QString& text, const QString& caption)> YesNo;
  // Runs a modal dialog and returns its result (1 Ok, 2 Cancel).
  std::function<int(TDialog&)> ExecDialog;

  static TUserInterface& Hooks();

  static void ShowMessage(const QString& text, const QString& caption = QString());
  static std::optional<QString> AskOpenFile(const TFileRequest& request);
  static std::optional<QString> AskSaveFile(const TFileRequest& request);
  // title names what is chosen, as the window manager shows it.
  static std::optional<TColor> AskColor(QWidget* owner, const QString& title);
  static std::optional<QString> AskDirectory(QWidget* owner, const QString& current, const QString& title);
  static bool AskYesNo(const QString& text, const QString& caption);
  static int Run(TDialog& dialog);
};

// The core's messages, shown as message boxes. A message from another
// thread (a frame file the background render could not write) is shown by
// the user-interface thread, after the call has returned.
class TMessageBoxSink : public TMessageSink {
 public:
  void Show(const std::string& text, const std::string& caption) override;
};

}  // namespace quelvane
