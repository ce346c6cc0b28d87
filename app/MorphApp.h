// The application: makes the main frame, loads the accelerator table and
// looks at every key the loop takes before it is dispatched.
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>

#include "qt/platform/UserInterface.h"

namespace quelvane {

class TMorphFrame;

class TMorphApp : public QObject {
  Q_OBJECT

 public:
  static constexpr char Name[] = "Quelvane v1.0";

  TMorphApp();
  ~TMorphApp() override;

  // Makes and shows the main window, then loads the accelerators.
  void InitInstance();
  void InitMainWindow();
  TMorphFrame* MainWindow() const { return Frame.get(); }

  // A typed character and its command, from the resource "Accelerators".
  static std::map<QChar, int> LoadAccelerators(const QString& resource);
  std::map<QChar, int> Accelerators;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<TMorphFrame> Frame;
  TMessageBoxSink Messages;  // the core's messages become message boxes
  TMessageSink* PreviousSink = nullptr;
};

}  // namespace quelvane
