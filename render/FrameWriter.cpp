#include "render/FrameWriter.h"

#include <new>
#include <system_error>

#include "render/FrameSteps.h"

namespace quelvane {

TFrameWriter::TFrameWriter(std::int16_t width, std::int16_t height) {
  // Two: one being written while the next frame is copied into the other.
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TDib24> p(new (std::nothrow) TDib24(width, height));
    if (!p || p->IsEmpty()) return;
    Free.push_back(p.get());
    Pictures.push_back(std::move(p));
  }
  try {
    Thread = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
  }
}

TFrameWriter::~TFrameWriter() {
  Finish();
  {
    std::lock_guard<std::mutex> hold(Lock);
    Quit = true;
  }
  Changed.notify_all();
  if (Thread.joinable()) Thread.join();
}

TDib24& TFrameWriter::Acquire() {
  std::unique_lock<std::mutex> hold(Lock);
  Changed.wait(hold, [this] { return !Free.empty(); });
  TDib24* p = Free.back();
  Free.pop_back();
  return *p;
}

void TFrameWriter::Submit(TDib24& picture, std::string path) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Queue.emplace_back(&picture, std::move(path));
  }
  Changed.notify_all();
}

void TFrameWriter::Finish() {
  std::unique_lock<std::mutex> hold(Lock);
  Changed.wait(hold, [this] { return Queue.empty() && Writing == 0; });
}

void TFrameWriter::Work() {
  std::unique_lock<std::mutex> hold(Lock);
  for (;;) {
    Changed.wait(hold, [this] { return Quit || !Queue.empty(); });
    if (Queue.empty()) return;  // quitting with nothing left
    auto [picture, path] = std::move(Queue.front());
    Queue.pop_front();
    ++Writing;
    hold.unlock();
    if (WritingFile) WritingFile(path);
    const bool ok = WriteFrame(path, *picture, Format);
    if (Written) Written(ok);
    hold.lock();
    --Writing;
    Free.push_back(picture);
    Changed.notify_all();
  }
}

}  // namespace quelvane
