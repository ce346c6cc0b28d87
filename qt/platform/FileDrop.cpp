/*
 * DroppedFile turns the dragged data into a path or an empty string, and AnswerDrag and TakeDrop
 * both read the empty string as a refusal.
 */
#include "qt/platform/FileDrop.h"

#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QObject>
#include <QUrl>

namespace quelvane {

QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

void AnswerDrag(QDragMoveEvent* event, const QString& path) {
  if (path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TakeDrop(QDropEvent* event, const QString& path, QObject* context, std::function<void(const QString&)> open) {
  if (path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Runs from context's event loop and is dropped if context is destroyed first.
  QMetaObject::invokeMethod(
      context, [open = std::move(open), path] { open(path); }, Qt::QueuedConnection);
}

}  // namespace quelvane
