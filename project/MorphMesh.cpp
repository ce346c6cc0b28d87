/*
 * Sets up a project's storage and the lookups that drawing and editing build on. One array holds
 * the records of all 250 possible points, and Points holds a pointer to the head of each block;
 * entries below PointCount_ are live and the rest are spare. Head pointers identify points in
 * triangles, picks and the selection, so replacing Store invalidates those kept from before.
 */
#include "project/MorphMesh.h"

#include <new>
#include <utility>

#include "platform/Units.h"
#include "platform/Wrap.h"

namespace quelvane {

std::int16_t TMorphMesh::PointSize = TMorphMesh::DefaultPointSize;

std::unique_ptr<TCtrlPoint[]> TMorphMesh::NewStoreFor(std::int16_t frames) {
  // Each point takes frames + 1 records, its head and one per frame: 42 frames need 250 × 43 =
  // 10750. Taking room for MaxPoints at once means that adding a point never allocates or moves a
  // head.
  return std::unique_ptr<TCtrlPoint[]>(new (std::nothrow)
                                           TCtrlPoint[static_cast<std::size_t>(MaxPoints) * (frames + 1)]);
}

std::unique_ptr<TMorphMesh> TMorphMesh::Create(TMeshOwner* owner, std::int16_t frames) {
  if (frames < 1 || frames > MaxFrames) return nullptr;
  auto store = NewStoreFor(frames);
  if (!store) return nullptr;
  std::unique_ptr<TMorphMesh> mesh(new (std::nothrow) TMorphMesh(owner, frames, std::move(store)));
  return mesh;
}

std::unique_ptr<TMorphMesh> TMorphMesh::CreateForRendering(std::int16_t frames) {
  if (frames < 1 || frames > MaxFrames) return nullptr;
  auto store = NewStoreFor(frames);
  if (!store) return nullptr;
  return std::unique_ptr<TMorphMesh>(new (std::nothrow) TMorphMesh(nullptr, frames, std::move(store), false));
}

TMorphMesh::TMorphMesh(TMeshOwner* owner, std::int16_t frames, std::unique_ptr<TCtrlPoint[]> store, bool resetPointSize)
    : Owner(owner),
      Frames(frames),
      Store(std::move(store)),
      SelectedPen(std::make_unique<TPen>(TColor{255, 255, 255})),
      PointPen(std::make_unique<TPen>(TColor{255, 0, 0})),
      LinePen(std::make_unique<TPen>(TColor{0, 255, 0})) {
  if (resetPointSize) PointSize = DefaultPointSize;
  ResetSlots();
}

TMorphMesh::~TMorphMesh() = default;

void TMorphMesh::ResetSlots() {
  for (int i = 0; i < MaxPoints; ++i) Points[i] = &Store[static_cast<std::size_t>(i) * (Frames + 1)];
}

int TMorphMesh::SlotOf(const TMeshShape* p) const {
  for (int i = 0; i < PointCount_; ++i)
    if (Points[i] == p) return i;
  return -1;
}

void TMorphMesh::UpdateDisplay(TCtrlPoint& head, std::int16_t f, std::int16_t width, std::int16_t height) {
  const TCtrlPoint& pos = head.At(f);
  head.X = MeshToPixel(pos.X, width);
  head.Y = MeshToPixel(pos.Y, height);
}

const TTriangle* TMorphMesh::FirstTriangle() {
  // The cursor lives in the project, so two walks at once would disturb each other.
  TriangleCursor = 0;
  return NextTriangle();
}

const TTriangle* TMorphMesh::NextTriangle() {
  if (TriangleCursor >= TriangleCount_ || TriangleCursor < 0) return nullptr;
  return &Triangles[TriangleCursor++];
}

void TMorphMesh::RepaintEverywhere(const TMeshShape& shape) {
  if (Owner) Owner->RepaintShape(0, Frames, shape);
}

TRect16 HitRect(std::int16_t x, std::int16_t y, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::int16_t s = TMorphMesh::PointSize;
  // At PointSize 3, x = 100 in a picture 400 wide spans pixels 97 to 103, which become 97 × 16384
  // / 400 = 3973 and 4218.
  auto toMesh = [](std::int16_t edge, int size) { return Wrap16(Div32(Mul32(edge, MESH_UNIT), size)); };
  return {toMesh(Sub16(x, s), width), toMesh(Sub16(y, s), height), toMesh(Add16(x, s), width),
          toMesh(Add16(y, s), height)};
}

}  // namespace quelvane
