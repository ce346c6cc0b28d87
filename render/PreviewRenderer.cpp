#include "render/PreviewRenderer.h"

#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "platform/ByteSource.h"
#include "render/BatchRenderer.h"
#include "render/FrameSteps.h"

namespace quelvane {

std::shared_ptr<const TDib> SharedCopy(const TDib& picture) {
  if (picture.IsEmpty()) return nullptr;
  TDibBlock block;
  block.Data.reset(new (std::nothrow) std::byte[picture.Block().Size]);
  if (!block.Data) return nullptr;
  block.Size = picture.Block().Size;
  std::memcpy(block.Data.get(), picture.Block().Data.get(), block.Size);
  std::unique_ptr<TDib> copy = AdoptDib(std::move(block));
  if (!copy || copy->IsEmpty()) return nullptr;
  return std::shared_ptr<const TDib>(std::move(copy));
}

bool DrawPreviewFrame(const TPreviewRequest& request, TMorphMesh& mesh, TDib24& picture) {
  if (!request.Start || !request.Final || picture.IsEmpty()) return false;
  TMemorySource bytes(request.Project);
  if (!mesh.Load(bytes)) return false;
  // Without a background each frame of a run is drawn over the last; a
  // frame on its own, as quelvane-render makes it, over black.
  if (!UsableBackground(request.Background.get()))
    std::memset(picture.Row(0), 0, static_cast<std::size_t>(picture.RowBytes) * picture.Height());
  TRunRequest run = request.Run;
  run.Start = request.Start.get();
  run.Final = request.Final.get();
  run.Background = request.Background.get();
  run.Mesh = &mesh;
  run.To = run.From;
  run.Output.Files = false;
  return RenderFrames(run, picture).Started;
}

TPreviewRenderer::TPreviewRenderer(TDraw draw) : Draw(std::move(draw)) {
  if (Draw) return;
  // Made here, on the caller's thread, and only loaded on the drawing one.
  std::shared_ptr<TMorphMesh> mesh = TMorphMesh::Create(nullptr, 1);
  Draw = [mesh](const TPreviewRequest& request, TDib24& picture) {
    return mesh && DrawPreviewFrame(request, *mesh, picture);
  };
}

TPreviewRenderer::~TPreviewRenderer() {
  {
    std::lock_guard lock(Guard);
    Quit = true;
    Waiting.reset();
  }
  Wake.notify_all();
  if (Thread.joinable()) Thread.join();
}

std::uint64_t TPreviewRenderer::Request(TPreviewRequest request) {
  std::unique_lock lock(Guard);
  if (!Thread.joinable()) {
    try {
      Thread = std::thread([this] { Run(); });
    } catch (const std::exception&) {  // no thread, or no memory to start one
      return 0;
    }
  }
  request.Serial = ++LastSerial;
  const std::uint64_t serial = request.Serial;
  Waiting = std::move(request);
  lock.unlock();
  Wake.notify_one();
  return serial;
}

void TPreviewRenderer::Cancel() {
  std::unique_lock lock(Guard);
  Waiting.reset();
  Discard = Drawing;
  Idle.wait(lock, [this] { return !Drawing; });
  DoneFresh = false;
}

void TPreviewRenderer::WaitIdle() {
  std::unique_lock lock(Guard);
  Idle.wait(lock, [this] { return !Drawing && !Waiting; });
}

bool TPreviewRenderer::Take(std::unique_ptr<TDib24>& shown, std::uint64_t* serial, std::int16_t* frame) {
  std::lock_guard lock(Guard);
  if (!DoneFresh) return false;
  std::swap(shown, Done);
  DoneFresh = false;
  if (serial) *serial = DoneSerial;
  if (frame) *frame = DoneFrame;
  return true;
}

int TPreviewRenderer::Renders() const {
  std::lock_guard lock(Guard);
  return Begun;
}

bool TPreviewRenderer::Busy() const {
  std::lock_guard lock(Guard);
  return Drawing || Waiting;
}

void TPreviewRenderer::Run() {
  for (;;) {
    std::unique_lock lock(Guard);
    Wake.wait(lock, [this] { return Quit || Waiting; });
    if (Quit) break;
    TPreviewRequest request = std::move(*Waiting);
    Waiting.reset();
    Drawing = true;
    Discard = false;
    ++Begun;
    lock.unlock();

    bool drawn = false;
    try {
      if (!Work || Work->Width() != request.Width || Work->Height() != request.Height) {
        Work.reset();  // the old one's memory first
        Work.reset(new (std::nothrow) TDib24(request.Width, request.Height));
      }
      drawn = Work && !Work->IsEmpty() && Draw(request, *Work);
    } catch (const std::bad_alloc&) {
      drawn = false;
    }

    lock.lock();
    const bool show = drawn && !Discard && !Quit;
    if (show) {
      std::swap(Work, Done);  // the picture taken last comes back to be drawn into
      DoneFresh = true;
      DoneSerial = request.Serial;
      DoneFrame = request.Run.From;
    }
    lock.unlock();
    // Told before the frame counts as done, so that whoever waits for the
    // renderer to be idle has had every notice.
    if (show && Ready) Ready();
    lock.lock();
    Drawing = false;
    lock.unlock();
    Idle.notify_all();
  }
  std::lock_guard lock(Guard);
  Drawing = false;
  Idle.notify_all();
}

}  // namespace quelvane
