/*
 * Sends a message to the calling thread's innermost holder, or else to the one sink all threads
 * share. Holders and subjects form a chain on each thread: a scope saves the pointer it replaces
 * and puts it back when destroyed, so scopes must end in reverse order, on the thread that began
 * them.
 */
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
// Each thread has its own: a frame file written on a thread of its own is
// the subject there alone.
thread_local const std::string* CurrentSubject = nullptr;
thread_local THeldMessages* Held = nullptr;

}  // namespace

void MessageBox(const std::string& text, const std::string& caption) {
  if (!Held) {
    CurrentSink->Show(text, caption);
    return;
  }
  // Later messages only raise the count.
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
  // The built-in sink is returned as null, which a later call turns back into it, so callers can
  // restore whatever they were given.
  return old == &StderrSink ? nullptr : old;
}

TMessageSubject::TMessageSubject(const std::string& subject) : Previous(CurrentSubject) { CurrentSubject = &subject; }

TMessageSubject::~TMessageSubject() { CurrentSubject = Previous; }

const std::string& MessageSubject() {
  static const std::string none;
  return CurrentSubject ? *CurrentSubject : none;
}

}  // namespace quelvane
