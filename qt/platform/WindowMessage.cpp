/*
 * PostMessage wraps a message in an event for the target's queue; DispatchPosted unwraps it there
 * and has the table call the matching response.
 */
#include "qt/platform/WindowMessage.h"

#include <QCoreApplication>

namespace quelvane {

QEvent::Type TWindowMessageEvent::EventType() {
  // Registered once, on first use, so that posting and dispatching compare the same type.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostMessage(QObject* target, unsigned message, WPARAM wParam, LPARAM lParam) {
  // The event queue takes ownership of the event.
  if (target) QCoreApplication::postEvent(target, new TWindowMessageEvent(message, wParam, lParam));
}

bool TResponseTable::Dispatch(unsigned message, WPARAM wParam, LPARAM lParam, LPARAM* result) const {
  const auto it = Entries.find(message);
  if (it == Entries.end()) return false;
  const LPARAM r = it->second(wParam, lParam);
  if (result) *result = r;
  return true;
}

bool DispatchPosted(QEvent* event, const TResponseTable& table) {
  if (event->type() != TWindowMessageEvent::EventType()) return false;
  const auto* m = static_cast<TWindowMessageEvent*>(event);
  table.Dispatch(m->Message, m->WParam, m->LParam);
  // True even without an entry in the table.
  return true;
}

}  // namespace quelvane
