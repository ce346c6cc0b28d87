// Writes finished frames on a thread of its own while the next frame is
// drawn: each frame is copied into one of two spare pictures, which the
// writer thread writes and gives back, in the order they were handed over.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image/Dib.h"
#include "image/PictureFile.h"

namespace quelvane {

class TFrameWriter {
 public:
  // Called on the writer thread: before each file is written, and after it
  // with whether it was written.
  std::function<void(const std::string& path)> WritingFile;
  std::function<void(bool written)> Written;
  // The files' format; null: Targa. Format objects hold no state, so the
  // writer thread may use the caller's.
  TPictureFile* Format = nullptr;

  // Spare pictures of the frames' size; Ready() is false when neither the
  // pictures nor the thread could be had, and then nothing is written here.
  TFrameWriter(std::int16_t width, std::int16_t height);
  ~TFrameWriter();  // waits for every frame handed over
  TFrameWriter(const TFrameWriter&) = delete;
  TFrameWriter& operator=(const TFrameWriter&) = delete;

  bool Ready() const { return Thread.joinable(); }
  // A spare picture to copy the next frame into, once one is free.
  TDib24& Acquire();
  // Queues the picture from Acquire to be written as path.
  void Submit(TDib24& picture, std::string path);
  // Returns once every queued frame has been written.
  void Finish();

 private:
  void Work();

  std::vector<std::unique_ptr<TDib24>> Pictures;
  std::vector<TDib24*> Free;
  std::deque<std::pair<TDib24*, std::string>> Queue;
  std::mutex Lock;
  std::condition_variable Changed;
  int Writing = 0;
  bool Quit = false;
  std::thread Thread;
};

}  // namespace quelvane
