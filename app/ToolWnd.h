// The floating tool box over the MDI client: a child window of the frame
// with its own caption bar, dragged by it, kept above the picture windows.
#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;

namespace quelvane {

class TToolWnd : public QFrame {
  Q_OBJECT

 public:
  explicit TToolWnd(QWidget* frame, const QString& title);
  QString Title() const;
  // The area below the caption bar where the tool box's controls live.
  QWidget* Body() const { return BodyWidget; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* Caption;
  QWidget* BodyWidget;
  bool Dragging = false;
  QPoint DragOffset;
};

}  // namespace quelvane
