// Writes finished frames on a thread of its own while the next frame is
// drawn: each frame is copied into one of two spare pictures, which the
// writer thread writes and gives back, in the order they were handed over.
// Nothing here allocates once it is Ready, so handing a frame over cannot
// fail for lack of memory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "image/Dib.h"
#include "render/RunRequest.h"

namespace quelvane {

class TFrameWriter {
 public:
  // Where and how the frames are written (see WriteFrame): the output must
  // outlive the writer. Format objects hold no state, so the writer thread
  // may use the caller's. Written is called on the writer thread after each
  // file with whether it was written, and must outlive the writer too.
  struct TTarget {
    const TFrameOutput* Output = nullptr;
    const std::function<void(bool written)>* Written = nullptr;
  };

  // Spare pictures of the frames' size and the thread; Ready() is false when
  // either could not be had, and then nothing is written here.
  TFrameWriter(std::int16_t width, std::int16_t height, const TTarget& target);
  ~TFrameWriter();  // waits for every frame handed over
  TFrameWriter(const TFrameWriter&) = delete;
  TFrameWriter& operator=(const TFrameWriter&) = delete;

  bool Ready() const { return Thread.joinable(); }
  // A spare picture to copy the next frame into, once one is free.
  TDib24& Acquire();
  // Queues the picture from Acquire to be written as frame's file.
  void Submit(TDib24& picture, int frame);
  // Returns once every queued frame has been written.
  void Finish();
  // How many frames were written so far, and how long the last one took
  // (seconds): the pace the drawing has to keep up with.
  int FramesWritten() const { return WrittenCount.load(std::memory_order_acquire); }
  double LastWriteSeconds() const { return LastWriteNanoseconds.load(std::memory_order_relaxed) * 1e-9; }

 private:
  static constexpr int Spares = 2;  // one being written while the next frame is copied into the other
  void Work();

  TTarget Target;
  std::unique_ptr<TDib24> Pictures[Spares];
  TDib24* Free[Spares] = {};
  int FreeCount = 0;
  struct TQueued {
    TDib24* Picture;
    int Frame;
  };
  TQueued Queue[Spares] = {};  // a ring: at most every spare picture is queued
  int QueueFirst = 0, QueueCount = 0;
  std::mutex Lock;
  std::condition_variable Changed;
  int Writing = 0;
  bool Quit = false;
  std::atomic<std::int64_t> LastWriteNanoseconds{0};
  std::atomic<int> WrittenCount{0};
  std::thread Thread;
};

}  // namespace quelvane
