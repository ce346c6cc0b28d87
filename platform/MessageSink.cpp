#include "platform/MessageSink.h"

#include <iostream>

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

}  // namespace

void MessageBox(const std::string& text, const std::string& caption) { CurrentSink->Show(text, caption); }

TMessageSink* SetMessageSink(TMessageSink* sink) {
  TMessageSink* old = CurrentSink;
  CurrentSink = sink ? sink : &StderrSink;
  return old == &StderrSink ? nullptr : old;
}

}  // namespace quelvane
