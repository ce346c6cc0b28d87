// Files dropped on a window: only a drop of exactly one local file counts.
#pragma once

#include <QString>

#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;

namespace quelvane {

// The path of the one local file data carries; empty for none, several, or
// anything else.
QString DroppedFile(const QMimeData* data);

// Takes a drag over a window when path, the file the window would open from
// it, is not empty; refuses it otherwise, which leaves it to the windows around.
void AnswerDrag(QDragMoveEvent* event, const QString& path);
// Takes a drop the same way and opens path with open once the drop is over,
// so that questions and messages about the file don't hold the program the
// file was dragged from; context is the window that opens it.
void TakeDrop(QDropEvent* event, const QString& path, QObject* context, std::function<void(const QString&)> open);

}  // namespace quelvane
