// The whole program started for a test, with every question to the user
// answered by the test.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "app/FrameView.h"
#include "app/MorphApp.h"
#include "app/MorphFrame.h"
#include "app/ResultWindow.h"
#include "app/SmallDialogs.h"
#include "app/ToolWnd.h"
#include "qt/image/WindowOptionsDialog.h"
#include "qt/platform/Dialog.h"
#include "qt/platform/UserInterface.h"
#include "tests/app/UserActions.h"

namespace quelvane::test {

class Gui {
 public:
  // The program's settings are kept in settingsDir, or in a folder of the
  // test's own that starts empty: the user's are never read or changed.
  explicit Gui(const QString& settingsDir = {}) {
    if (settingsDir.isEmpty()) OwnSettings = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       settingsDir.isEmpty() ? OwnSettings->path() : settingsDir);
    auto& hooks = TUserInterface::Hooks();
    hooks.MessageBox = [this](const QString& text, const QString& caption) {
      Messages << text;
      Captions << caption;
    };
    hooks.OpenFile = [this](const TFileRequest& r) {
      Requests.push_back(r);
      return NextFile;
    };
    hooks.SaveFile = hooks.OpenFile;
    hooks.ChooseColor = [this](QWidget*) { return NextColour; };
    hooks.ChooseDirectory = [this](QWidget*, const QString& current) {
      DirectoriesOffered << current;
      return NextDirectory;
    };
    hooks.ExecDialog = [this](TDialog& d) {
      DialogCaptions << d.windowTitle();
      if (Answer) return Answer(d);
      d.Cancel();
      return d.result();
    };
    App = std::make_unique<TMorphApp>();
    App->InitInstance();
    Frame = App->MainWindow();
    QApplication::processEvents();
  }
  ~Gui() {
    App.reset();
    TUserInterface::Hooks() = TUserInterface();
  }
  // Lets posted messages arrive.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The frame told what the Result window's generator tells it when a run
  // begins or ends, without a run: nothing is drawn or written meanwhile.
  void PretendGenerating(bool on) { Frame->ResultView->ChangeGenerating(on ? +1 : -1); }
  // The Start view playing every frame on its timer, or stopped.
  void PlayStart(bool on) {
    PostMessage(Frame->StartView, on ? WM_PLAY : WM_STOP, 0, on ? MakeLong(0, 29) : 0);
    Settle();
  }

  // Clicks button in the next real message box the program opens, and keeps
  // the box's text in BoxTexts.
  void AnswerBox(QMessageBox::StandardButton button) {
    WhenModal<QMessageBox>([this, button](QMessageBox* box) {
      BoxTexts << box->text();
      box->button(button)->click();
    });
  }
  // What the frame's status bar says: the project, the run, a refusal.
  QString StatusText(const char* label) const {
    const auto* l = Frame->statusBar()->findChild<QLabel*>(QString::fromLatin1(label));
    return l ? l->text() : QStringLiteral("(no label)");
  }
  QString StatusMessage() const { return Frame->statusBar()->currentMessage(); }

  std::unique_ptr<QTemporaryDir> OwnSettings;
  std::unique_ptr<TMorphApp> App;
  TMorphFrame* Frame = nullptr;
  QStringList Messages, Captions, DialogCaptions, BoxTexts;
  std::vector<TFileRequest> Requests;
  std::optional<QString> NextFile;
  std::optional<TColor> NextColour;
  // The folders the directory dialog started from, and its answer (unset: Cancel).
  QStringList DirectoriesOffered;
  std::optional<QString> NextDirectory;
  // Answers each dialog; unset: Cancel.
  std::function<int(TDialog&)> Answer;
};

// A view showing a picture at exactly w × h, without stretching.
inline void ShowPicture(TFrameView& v, std::int16_t w, std::int16_t h) {
  v.SetDib(std::make_unique<TDib24>(w, h));
  v.StretchToWindow = 0;
  v.SetZoom(w, h);
}

// The current directory, a fresh one, for a test that writes frames there.
class InDirectory {
 public:
  InDirectory() : Home(QDir::currentPath()) { QDir::setCurrent(Dir.path()); }
  ~InDirectory() { QDir::setCurrent(Home); }
  QString File(const QString& name) const { return Dir.filePath(name); }
  QString Path() const { return Dir.path(); }
  bool IsEmpty() const { return QDir(Dir.path()).isEmpty(); }
  QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files); }

 private:
  QTemporaryDir Dir;
  QString Home;
};

// Ok with the given texts in the given controls.
inline std::function<int(TDialog&)> Type(std::vector<std::pair<int, QString>> fields) {
  return [fields](TDialog& d) {
    for (const auto& [id, text] : fields) d.SetDlgItemText(id, text);
    d.Press(IDOK);
    return d.result();
  };
}

// The window options at the picture's own size: stretching off, then "Set
// normal resolution", then Ok.
inline int AtOwnSize(TDialog& d) {
  d.CheckDlgButton(ID_STRETCH, false);
  d.Press(ID_NORMALRES);
  d.Press(IDOK);
  return d.result();
}

// The example's Start and Final pictures, loaded directly, and its mesh,
// opened as File, Open does: the project is then its file, unchanged.
inline void LoadExample(TMorphFrame& frame) {
  const QString examples = QStringLiteral(QUELVANE_EXAMPLES);
  frame.StartView->LoadPicture(examples + "/start24.bmp");
  frame.FinalView->LoadPicture(examples + "/final24.bmp");
  QVERIFY(frame.OpenProject(examples + "/faces.mrf"));
}

inline QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace quelvane::test
