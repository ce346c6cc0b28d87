/*
 * Fills in and checks the request that starts a run, claims its output folder, and keeps the
 * record of failures met on the way. A request borrows the caller's pictures and mesh by pointer,
 * so they must outlive it. Startable accepts exactly the requests for which Refusal returns an
 * empty text. The failure record takes its mutex in every method, so several threads can add to
 * one.
 */
#include "render/RunRequest.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "platform/MessageSink.h"
#include "render/FrameSteps.h"

namespace quelvane {

TRunRequest MakeRunRequest(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                           std::int16_t from, std::int16_t to, std::int16_t kind) {
  TRunRequest request;
  request.Start = start;
  request.Final = final;
  request.Background = background;
  request.Mesh = &mesh;
  request.From = from;
  request.To = to;
  request.Kind = kind;
  return request;
}

int OutputFrames(const TRunRequest& request) {
  return request.Mesh ? request.Timing.FramesFor(request.Mesh->FrameCount()) : 0;
}

const char* Refusal(const TRunRequest& request) {
  if (!request.Start || !request.Final) return "a run needs both a Start and a Final picture";
  if (!request.Mesh) return "a run needs a project";
  if (request.Kind != MODE_MORPH && request.Kind != MODE_WARP) return "a run is a morph or a warp";
  const int frames = OutputFrames(request);
  // The Mesh test has to come before this, which reads through the pointer. The project's own
  // count passes even outside the limits: a 1-frame project run as 1 frame is accepted, a 10-frame
  // one run as 1 is refused.
  if (request.Timing.Frames < 0 ||
      (frames != request.Mesh->FrameCount() && (frames < TTiming::MinFrames || frames > TTiming::MaxFrames)))
    return "a run makes the project's own frames or 2 to 100000";
  if (request.From < 0 || request.From > request.To || request.To > frames - 1)
    return "the frame range lies outside the run's frames or runs backwards";
  if (request.NumberOffset < 0) return "a run's frame files are numbered from 0 on";
  return "";
}

void SayNoMemoryForRun() {
  try {
    MessageBox(MsgNoMemoryForRun);
  } catch (const std::bad_alloc&) {
  }
}

bool Startable(const TRunRequest& request) { return *Refusal(request) == '\0'; }

std::string ClaimOutput(const TFrameOutput& output, TFolderLock& lock) {
  // Without files the lock is not tried, and any result but Busy lets the run go on.
  if (!output.Files || lock.Lock(output.Dir) != TFolderLock::TResult::Busy) return "";
  std::error_code ec;
  const std::filesystem::path dir =
      output.Dir.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(output.Dir);
  return "another run is writing frames to " + dir.string();
}

void TWriteFailures::Add(const std::string& message, const std::string& reason) {
  std::lock_guard<std::mutex> hold(Lock);
  // Counted before the texts are copied, so a failed copy still leaves the count right; later
  // failures only raise it.
  if (Count_++ > 0) return;
  try {
    Message_ = message;
    FirstReason_ = reason;
  } catch (const std::bad_alloc&) {
    // the count still tells
  }
}

int TWriteFailures::Count() const {
  std::lock_guard<std::mutex> hold(Lock);
  return Count_;
}

std::string TWriteFailures::Message() const {
  std::lock_guard<std::mutex> hold(Lock);
  return Message_;
}

std::string TWriteFailures::FirstReason() const {
  std::lock_guard<std::mutex> hold(Lock);
  return FirstReason_;
}

void TWriteFailures::Clear() {
  std::lock_guard<std::mutex> hold(Lock);
  Count_ = 0;
  Message_.clear();
  FirstReason_.clear();
}

int RunThreads(int requested) {
  if (requested > 0) return requested;
  // hardware_concurrency may return 0 when the number is unknown, hence at least 1.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace quelvane
