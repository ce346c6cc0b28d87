// Threads made once for a whole run. A frame is cut into more pieces than
// there are threads, and each thread takes the next piece left; a run ends
// when its pieces are done, so a thread the system holds back delays it by
// one small piece at most, and one that wakes too late finds nothing left.
#pragma once

#include <atomic>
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
  // gives no more (Size tells how many workers there are).
  explicit TWorkerPool(int size);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int Size() const { return static_cast<int>(Threads.size()) + 1; }
  // Calls task(piece, worker) once for every piece 0 .. pieces − 1, on the
  // workers 0 .. Size() − 1 (0 is the calling thread; a worker runs one piece
  // at a time), and returns when all have returned. Wakes no more workers
  // than there are pieces: a single piece is the caller's alone. Allocates
  // nothing when task is a function pointer or a std::ref, so a run cannot
  // fail.
  void Run(int pieces, const std::function<void(int piece, int worker)>& task);

 private:
  void Work(int worker);
  // Runs the pieces left of run `generation`, whose task and size are given.
  void TakePieces(std::uint32_t generation, const std::function<void(int, int)>& task, int pieces, int worker);

  std::vector<std::thread> Threads;
  std::mutex Lock;
  std::condition_variable Started, Finished;
  const std::function<void(int, int)>* Task = nullptr;
  int Pieces = 0;
  int Done = 0;
  // The run's number in the high half, the next piece in the low half: a
  // piece is taken only while both still match.
  std::atomic<std::uint64_t> Next{0};
  std::uint32_t Generation = 0;
  bool Quit = false;
};

}  // namespace quelvane
