#include "render/BackgroundRender.h"

#include <cstring>
#include <exception>
#include <new>

#include "platform/MessageSink.h"

namespace quelvane {

bool CopyPixels(const TDib& from, TDib& to) {
  if (from.IsEmpty() || to.IsEmpty() || from.Width() != to.Width() || from.Height() != to.Height() ||
      from.BitCount() != to.BitCount())
    return false;
  std::memcpy(to.Row(0), from.Row(0),
              static_cast<std::size_t>(from.RowBytes) * static_cast<std::size_t>(from.Height()));
  to.BitsChanged = 1;
  return true;
}

TBackgroundRender::~TBackgroundRender() {
  Stop();
  Wait();
}

bool TBackgroundRender::Start(TRunRequest request, const TDib& picture, TBatchHooks hooks) {
  if (Work || picture.BitCount() != 24) return false;
  // The folder is taken here, so that a refusal is told before the thread.
  if (const std::string refusal = ClaimOutput(request.Output, OutputLock); !refusal.empty()) {
    MessageBox(refusal);
    return false;
  }
  hooks.OutputClaimed = true;
  // Whole or not at all: without memory for a picture, the run's callback or
  // the thread nothing is started and nothing throws.
  std::unique_ptr<TDib24> work(new (std::nothrow) TDib24(picture.Width(), picture.Height()));
  std::unique_ptr<TDib24> slot(new (std::nothrow) TDib24(picture.Width(), picture.Height()));
  std::unique_ptr<TDib24> last(new (std::nothrow) TDib24(picture.Width(), picture.Height()));
  if (!work || !slot || !last || !CopyPixels(picture, *work) || !CopyPixels(picture, *last) || slot->IsEmpty()) {
    OutputLock.Unlock();
    SayNoMemoryForRun();
    return false;
  }
  Work = std::move(work);
  Slot = std::move(slot);
  Last = std::move(last);
  try {
    hooks.FrameDone = [this, frame = request.From](const TDib24& drawn) mutable { return HandOver(frame++, drawn); };
    Thread = std::thread([this, request = std::move(request), hooks = std::move(hooks)] {
      Result = RenderFrames(request, *Work, hooks);
      if (Finished) Finished();
    });
  } catch (const std::exception&) {  // system_error: no thread; bad_alloc: no memory for its start
    Work.reset();
    Slot.reset();
    Last.reset();
    OutputLock.Unlock();
    SayNoMemoryForRun();
    return false;
  }
  return true;
}

bool TBackgroundRender::HandOver(int frame, const TDib24& drawn) {
  // Kept apart from the picture drawn into, which may already hold the next
  // frame when the files are written on a thread of their own.
  CopyPixels(drawn, *Last);
  LastFrame_.store(frame);
  {
    std::unique_lock lock(Guard);
    // One frame in the slot at a time: the run keeps pace with the window.
    SlotFreed.wait(lock, [this] { return !SlotFull || StopRequested.load(); });
    if (StopRequested.load()) return false;  // the window takes this frame from Picture()
    CopyPixels(drawn, *Slot);
    SlotFrame = frame;
    SlotFull = true;
  }
  if (FrameReady) FrameReady();
  return true;
}

bool TBackgroundRender::TakeFrame(TDib& picture, int& frame) {
  std::lock_guard lock(Guard);
  if (!SlotFull) return false;
  CopyPixels(*Slot, picture);
  frame = SlotFrame;
  SlotFull = false;
  SlotFreed.notify_all();
  return true;
}

void TBackgroundRender::Stop() {
  {
    std::lock_guard lock(Guard);
    StopRequested.store(true);
  }
  SlotFreed.notify_all();
}

void TBackgroundRender::Wait() {
  if (Thread.joinable()) Thread.join();
}

}  // namespace quelvane
