#include "render/WorkerPool.h"

#include <system_error>

namespace quelvane {

TWorkerPool::TWorkerPool(int size) {
  for (int worker = 1; worker < size; ++worker) {
    try {
      Threads.emplace_back([this, worker] { Work(worker); });
    } catch (const std::system_error&) {
      break;  // no more threads: those there are share the work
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

void TWorkerPool::TakePieces(int worker) {
  for (int piece = Next.fetch_add(1); piece < Pieces; piece = Next.fetch_add(1)) (*Task)(piece, worker);
}

void TWorkerPool::Run(int pieces, const std::function<void(int, int)>& task) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Task = &task;
    Pieces = pieces;
    Next.store(0);
    Busy = static_cast<int>(Threads.size());
    ++Generation;
  }
  if (!Threads.empty()) Started.notify_all();
  TakePieces(0);
  std::unique_lock<std::mutex> hold(Lock);
  Finished.wait(hold, [this] { return Busy == 0; });
  Task = nullptr;
}

void TWorkerPool::Work(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(Lock);
      Started.wait(hold, [&] { return Quit || Generation != seen; });
      if (Quit) return;
      seen = Generation;
    }
    TakePieces(worker);
    bool last;
    {
      std::lock_guard<std::mutex> hold(Lock);
      last = --Busy == 0;
    }
    if (last) Finished.notify_one();
  }
}

}  // namespace quelvane
