#include "platform/MessageSink.h"

#include <iostream>
#include <new>

namespace quelvane {
namespace {

class TStderrSink : public TMessageSink {
 public:
  void Show(const std::string& text, const std::string& caption) override {
    if (caption.empty()) {
      std::cerr << text << '\n';
    } else {
      std::cerr << caption << ": " << text << '\n';
    }
  }
};

TStderrSink StderrSink;
TMessageSink* CurrentSink = &StderrSink;
thread_local THeldMessages* Held = nullptr;

}  // namespace

void MessageBox(const std::string& text, const std::string& caption) {
  if (!Held) {
    CurrentSink->Show(text, caption);
    return;
  }
  if (Held->Count++ > 0) return;
  try {
    Held->First = text;
  } catch (const std::bad_alloc&) {
    // the count still tells
  }
}

THeldMessages::THeldMessages() : Previous(Held) { Held = this; }

THeldMessages::~THeldMessages() { Held = Previous; }

TMessageSink* SetMessageSink(TMessageSink* sink) {
  TMessageSink* old = CurrentSink;
  CurrentSink = sink ? sink : &StderrSink;
  return old == &StderrSink ? nullptr : old;
}

}  // namespace quelvane
