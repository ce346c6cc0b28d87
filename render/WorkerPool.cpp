#include "render/WorkerPool.h"

#include <system_error>

namespace quelvane {

TWorkerPool::TWorkerPool(int size) {
  for (int band = 1; band < size; ++band) {
    try {
      Threads.emplace_back([this, band] { Work(band); });
    } catch (const std::system_error&) {
      break;  // no more threads: the bands there are share the work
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

void TWorkerPool::Run(const std::function<void(int)>& task) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Task = &task;
    Busy = static_cast<int>(Threads.size());
    ++Generation;
  }
  Started.notify_all();
  task(0);
  std::unique_lock<std::mutex> hold(Lock);
  Finished.wait(hold, [this] { return Busy == 0; });
  Task = nullptr;
}

void TWorkerPool::Work(int band) {
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)>* task;
    {
      std::unique_lock<std::mutex> hold(Lock);
      Started.wait(hold, [&] { return Quit || Generation != seen; });
      if (Quit) return;
      seen = Generation;
      task = Task;
    }
    (*task)(band);
    bool last;
    {
      std::lock_guard<std::mutex> hold(Lock);
      last = --Busy == 0;
    }
    if (last) Finished.notify_one();
  }
}

}  // namespace quelvane
