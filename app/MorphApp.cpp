#include "app/MorphApp.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTextStream>

#include "app/MorphFrame.h"
#include "qt/platform/UserInterface.h"

// The icon and the accelerator table live in the library's resources.
static void InitResources() { Q_INIT_RESOURCE(quelvane); }

namespace quelvane {

TMorphApp::TMorphApp() { InitResources(); }

TMorphApp::~TMorphApp() {
  if (qApp) qApp->removeEventFilter(this);
  Frame.reset();
  SetMessageSink(PreviousSink);
}

void TMorphApp::InitMainWindow() { Frame = std::make_unique<TMorphFrame>(QString::fromLatin1(Name)); }

void TMorphApp::InitInstance() {
  PreviousSink = SetMessageSink(&Messages);
  InitMainWindow();
  Frame->show();
  Accelerators = LoadAccelerators(QStringLiteral(":/Accelerators"));
  qApp->installEventFilter(this);
}

std::map<QChar, int> TMorphApp::LoadAccelerators(const QString& resource) {
  std::map<QChar, int> table;
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return table;  // no table: no accelerators
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    if (parts.size() == 2 && parts[0].size() == 1) {
      const int command = parts[1].toInt(&ok);
      if (ok) table[parts[0][0]] = command;
    }
  }
  return table;
}

namespace {

bool IsMeshUndoKey(const QKeyEvent& key) {
  const QKeySequence chord(key.keyCombination());
  for (const QKeySequence& undo : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                   QKeySequence(Qt::CTRL | Qt::Key_Y)})
    if (chord == undo) return true;
  return false;
}

}  // namespace

// Keys typed in the frame's windows (not in a dialog) that the accelerator
// table knows become their commands and go no further.
bool TMorphApp::eventFilter(QObject* watched, QEvent* event) {
  // A text field would take Ctrl+Z and Ctrl+Y for its own text; in the frame's
  // windows they undo and redo the mesh wherever the focus is.
  if (event->type() == QEvent::ShortcutOverride && Frame && !QApplication::activeModalWidget()) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == Frame.get() && IsMeshUndoKey(*key)) return true;  // not overridden
  }
  if (event->type() == QEvent::KeyPress && Frame && !QApplication::activeModalWidget()) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const Qt::KeyboardModifiers chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (widget && widget->window() == Frame.get() && chord == 0 && key->text().size() == 1) {
      const auto it = Accelerators.find(key->text()[0]);
      if (it != Accelerators.end()) {
        PostMessage(Frame.get(), WM_COMMAND, static_cast<WPARAM>(it->second), 0);
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quelvane
