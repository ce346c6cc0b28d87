// Files dropped on a window: only a drop of exactly one local file counts.
#pragma once

#include <QString>

class QMimeData;

namespace quelvane {

// The path of the one local file data carries; empty for none, several, or
// anything else.
QString DroppedFile(const QMimeData* data);

}  // namespace quelvane
