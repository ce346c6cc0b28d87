// Threads made once for a whole run, each drawing its band of every frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quelvane {

class TWorkerPool {
 public:
  // Up to size − 1 threads besides the caller's; fewer when the system
  // gives no more (Size tells how many bands there are).
  explicit TWorkerPool(int size);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int Size() const { return static_cast<int>(Threads.size()) + 1; }
  // Calls task(band) for every band 0 .. Size() − 1, band 0 on the calling
  // thread, and returns when all have returned.
  void Run(const std::function<void(int band)>& task);

 private:
  void Work(int band);

  std::vector<std::thread> Threads;
  std::mutex Lock;
  std::condition_variable Started, Finished;
  const std::function<void(int)>* Task = nullptr;
  std::uint64_t Generation = 0;
  int Busy = 0;
  bool Quit = false;
};

}  // namespace quelvane
