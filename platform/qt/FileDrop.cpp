/*
 * Reduces a drop to a single path; the count is tested before front(), which needs a non-empty
 * list.
 */
#include "platform/qt/FileDrop.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

namespace quelvane {

QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

}  // namespace quelvane
