#include "render/WorkerPool.h"

#include <exception>

namespace quelvane {

TWorkerPool::TWorkerPool(int size) {
  for (int worker = 1; worker < size; ++worker) {
    try {
      Threads.emplace_back([this, worker] { Work(worker); });
    } catch (const std::exception&) {
      // No more threads (system_error), or no memory for one (bad_alloc):
      // those there are, the caller's at least, share the work.
      break;
    }
  }
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Quit = true;
  }
  Started.notify_all();
  for (auto& t : Threads) t.join();
}

void TWorkerPool::TakePieces(std::uint32_t generation, const std::function<void(int, int)>& task, int pieces,
                             int worker) {
  std::uint64_t next = Next.load();
  for (;;) {
    if (static_cast<std::uint32_t>(next >> 32) != generation) return;
    const auto piece = static_cast<int>(next & 0xFFFFFFFFu);
    if (piece >= pieces) return;
    if (!Next.compare_exchange_weak(next, next + 1)) continue;
    task(piece, worker);
    bool all;
    {
      std::lock_guard<std::mutex> hold(Lock);
      all = ++Done == pieces;
    }
    if (all) Finished.notify_all();
    next = Next.load();
  }
}

void TWorkerPool::Run(int pieces, const std::function<void(int, int)>& task) {
  if (pieces <= 0) return;
  if (pieces == 1) {
    task(0, 0);
    return;
  }
  std::uint32_t generation;
  {
    std::lock_guard<std::mutex> hold(Lock);
    Task = &task;
    Pieces = pieces;
    Done = 0;
    generation = ++Generation;
    Next.store(std::uint64_t{generation} << 32);
  }
  // Each wakes one waiting worker; one that wakes anyway finds a piece or
  // none, and the caller takes whatever is left.
  const auto helpers = static_cast<std::size_t>(pieces - 1);
  if (helpers >= Threads.size()) {
    Started.notify_all();
  } else {
    for (std::size_t i = 0; i < helpers; ++i) Started.notify_one();
  }
  TakePieces(generation, task, pieces, 0);
  std::unique_lock<std::mutex> hold(Lock);
  Finished.wait(hold, [&] { return Done == pieces; });
  Task = nullptr;
}

void TWorkerPool::Work(int worker) {
  std::uint32_t seen = 0;
  for (;;) {
    const std::function<void(int, int)>* task;
    int pieces;
    std::uint32_t generation;
    {
      std::unique_lock<std::mutex> hold(Lock);
      Started.wait(hold, [&] { return Quit || (Generation != seen && Task); });
      if (Quit) return;
      seen = generation = Generation;
      task = Task;
      pieces = Pieces;
    }
    // The task lives until its run's pieces are done, and a piece is taken
    // only while the run is still this one.
    TakePieces(generation, *task, pieces, worker);
  }
}

}  // namespace quelvane
