// Where the program's messages to the user go: a message box with no owner,
// the given caption (empty unless stated) and only an OK button. The GUI puts
// up a real box, the batch renderer prints to standard error, tests collect.
#pragma once

#include <string>

namespace quelvane {

class TMessageSink {
 public:
  virtual ~TMessageSink() = default;
  virtual void Show(const std::string& text, const std::string& caption) = 0;
};

// Shows text through the current sink (standard error until one is set).
void MessageBox(const std::string& text, const std::string& caption = "");

// While one lives, the messages shown on its thread are held here instead,
// the first of them kept: a run that tells of its failures once, at its end,
// gathers them so. Scopes nest, the innermost holding.
class THeldMessages {
 public:
  THeldMessages();
  ~THeldMessages();
  THeldMessages(const THeldMessages&) = delete;
  THeldMessages& operator=(const THeldMessages&) = delete;

  int Count = 0;
  std::string First;  // empty when there was no memory to keep it

 private:
  THeldMessages* Previous;
};

// Makes sink the current one and returns the previous; null restores the
// standard-error sink. The sink is not owned.
TMessageSink* SetMessageSink(TMessageSink* sink);

// While one lives, the messages shown on its thread are about its subject (a
// file's path, say): a sink that can name it does, as the batch renderer's
// "quelvane-render: PATH: text"; the texts themselves stay as they are. The
// subject is referred to, not copied (so a scope never allocates), and must
// outlive the scope; scopes nest, the innermost counting.
class TMessageSubject {
 public:
  explicit TMessageSubject(const std::string& subject);
  ~TMessageSubject();
  TMessageSubject(const TMessageSubject&) = delete;
  TMessageSubject& operator=(const TMessageSubject&) = delete;

 private:
  const std::string* Previous;
};

// The subject of the innermost scope alive on the calling thread; empty
// when there is none.
const std::string& MessageSubject();

}  // namespace quelvane
