// The program's own window messages on Qt: posted, never sent, as queued
// events that carry a message number and two parameters, and answered by
// number through each window's response table.
#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

namespace quelvane {

constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_QUERYNEWPALETTE = 0x030F;
constexpr unsigned WM_PALETTECHANGED = 0x0311;
constexpr unsigned WM_USER = 0x0400;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

inline LPARAM MakeLong(std::uint16_t low, std::uint16_t high) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high) << 16);
}
inline std::uint16_t LowWord(LPARAM l) { return static_cast<std::uint16_t>(static_cast<std::uintptr_t>(l) & 0xFFFF); }
inline std::uint16_t HighWord(LPARAM l) {
  return static_cast<std::uint16_t>((static_cast<std::uintptr_t>(l) >> 16) & 0xFFFF);
}

class TWindowMessageEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  TWindowMessageEvent(unsigned message, WPARAM wParam, LPARAM lParam)
      : QEvent(EventType()), Message(message), WParam(wParam), LParam(lParam) {}
  unsigned Message;
  WPARAM WParam;
  LPARAM LParam;
};

// Queues a message for target; it is answered when the loop gets to it.
void PostMessage(QObject* target, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

// Message number to response.
class TResponseTable {
 public:
  using Response = std::function<LPARAM(WPARAM, LPARAM)>;
  void Add(unsigned message, Response response) { Entries[message] = std::move(response); }
  bool Has(unsigned message) const { return Entries.count(message) != 0; }
  // Answers the message; false when the table has no entry for it.
  bool Dispatch(unsigned message, WPARAM wParam, LPARAM lParam, LPARAM* result = nullptr) const;

 private:
  std::map<unsigned, Response> Entries;
};

// Answers a posted message event through table; false for other events.
bool DispatchPosted(QEvent* event, const TResponseTable& table);

}  // namespace quelvane
