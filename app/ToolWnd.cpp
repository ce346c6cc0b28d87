#include "app/ToolWnd.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quelvane {

TToolWnd::TToolWnd(QWidget* frame, const QString& title) : QFrame(frame) {
  setObjectName(QStringLiteral("ToolBox"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  Caption = new QLabel(title, this);
  Caption->setObjectName(QStringLiteral("Caption"));
  Caption->setAutoFillBackground(true);
  QPalette p = Caption->palette();
  p.setColor(QPalette::Window, p.color(QPalette::Highlight));
  p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
  Caption->setPalette(p);
  Caption->setContentsMargins(4, 1, 4, 1);
  Caption->setCursor(Qt::SizeAllCursor);
  layout->addWidget(Caption);
  BodyWidget = new QWidget(this);
  BodyWidget->setMinimumSize(120, 60);
  layout->addWidget(BodyWidget, 1);
  setWindowTitle(title);
  adjustSize();
}

QString TToolWnd::Title() const { return Caption->text(); }

void TToolWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && Caption->geometry().contains(event->position().toPoint())) {
    Dragging = true;
    DragOffset = event->position().toPoint();
    raise();
    return;
  }
  QFrame::mousePressEvent(event);
}

void TToolWnd::mouseMoveEvent(QMouseEvent* event) {
  if (Dragging && parentWidget()) {
    const QPoint target = mapToParent(event->position().toPoint()) - DragOffset;
    const QRect area = parentWidget()->rect();
    move(std::clamp(target.x(), 0, std::max(0, area.width() - width())),
         std::clamp(target.y(), 0, std::max(0, area.height() - height())));
    return;
  }
  QFrame::mouseMoveEvent(event);
}

void TToolWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (Dragging && event->button() == Qt::LeftButton) {
    Dragging = false;
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

}  // namespace quelvane
