/*
 * Passes two pictures round between the calling thread and a writer thread. A picture goes from
 * Free to the caller through Acquire, into Queue through Submit, and back to Free once Work has
 * tried to write it. Lock guards these lists, and Changed wakes whoever waits on them.
 */
#include "render/FrameWriter.h"

#include <chrono>
#include <exception>
#include <new>

#include "render/FrameSteps.h"

namespace quelvane {

TFrameWriter::TFrameWriter(std::int16_t width, std::int16_t height, const TTarget& target) : Target(target) {
  for (auto& p : Pictures) {
    p.reset(new (std::nothrow) TDib24(width, height));
    // Returning before the thread is started leaves Ready false.
    if (!p || p->IsEmpty()) return;
    Free[FreeCount++] = p.get();
  }
  try {
    Thread = std::thread([this] { Work(); });
  } catch (const std::exception&) {
    // No thread (system_error) or no memory for its start (bad_alloc): the
    // caller writes in turn.
  }
}

TFrameWriter::~TFrameWriter() {
  if (!Ready()) return;
  Finish();
  {
    std::lock_guard<std::mutex> hold(Lock);
    Quit = true;
  }
  Changed.notify_all();
  Thread.join();
}

TDib24& TFrameWriter::Acquire() {
  std::unique_lock<std::mutex> hold(Lock);
  Changed.wait(hold, [this] { return FreeCount > 0; });
  return *Free[--FreeCount];
}

void TFrameWriter::Submit(TDib24& picture, int frame) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    // With QueueFirst 1 and QueueCount 1 the new entry wraps round to slot 0.
    Queue[(QueueFirst + QueueCount++) % Spares] = {&picture, frame};
  }
  Changed.notify_all();
}

void TFrameWriter::Finish() {
  std::unique_lock<std::mutex> hold(Lock);
  // A picture being written has already left the queue, so Writing must be checked too.
  Changed.wait(hold, [this] { return QueueCount == 0 && Writing == 0; });
}

void TFrameWriter::Work() {
  // A stand-in when the target names no output, referred to rather than
  // copied: a copy could need memory.
  static const TFrameOutput targa;
  const TFrameOutput& output = Target.Output ? *Target.Output : targa;
  std::unique_lock<std::mutex> hold(Lock);
  for (;;) {
    Changed.wait(hold, [this] { return Quit || QueueCount > 0; });
    if (QueueCount == 0) return;  // quitting with nothing left
    const TQueued next = Queue[QueueFirst];
    QueueFirst = (QueueFirst + 1) % Spares;
    --QueueCount;
    ++Writing;
    // Unlocked for the slow write, so that the caller can acquire and submit meanwhile.
    hold.unlock();
    const auto began = std::chrono::steady_clock::now();
    const bool ok = WriteFrame(next.Frame, output, *next.Picture);
    LastWriteNanoseconds.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count(),
        std::memory_order_relaxed);
    // Counts failed files too. The release makes the time stored above visible to a reader that
    // sees this count through FramesWritten.
    WrittenCount.fetch_add(1, std::memory_order_release);
    if (Target.Written && *Target.Written) (*Target.Written)(ok);
    hold.lock();
    --Writing;
    Free[FreeCount++] = next.Picture;
    Changed.notify_all();
  }
}

}  // namespace quelvane
