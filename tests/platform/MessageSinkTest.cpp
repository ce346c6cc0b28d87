#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quelvane {
namespace {

// Keeps each message with the subject it was shown under.
class Recorder : public TMessageSink {
 public:
  Recorder() : Previous(SetMessageSink(this)) {}
  ~Recorder() override { SetMessageSink(Previous); }
  void Show(const std::string& text, const std::string&) override { Shown.push_back(MessageSubject() + "|" + text); }
  std::vector<std::string> Shown;

 private:
  TMessageSink* Previous;
};

TEST(MessageSubject, NamesTheInnermostScopeOfItsOwnThreadOnly) {
  Recorder sink;
  const std::string outer = "a.tga", inner = "b.tga";
  MessageBox("before");
  {
    const TMessageSubject aboutA(outer);
    MessageBox("one");
    {
      const TMessageSubject aboutB(inner);
      MessageBox("two");
      // A file written on a thread of its own is that thread's subject alone.
      std::string seen = "unset";
      std::thread([&seen] { seen = MessageSubject(); }).join();
      EXPECT_EQ(seen, "");
    }
    MessageBox("three");
  }
  MessageBox("after");
  EXPECT_EQ(sink.Shown, (std::vector<std::string>{"|before", "a.tga|one", "b.tga|two", "a.tga|three", "|after"}));
}

}  // namespace
}  // namespace quelvane
