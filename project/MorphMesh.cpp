#include "project/MorphMesh.h"

#include <new>
#include <utility>

#include "platform/Wrap.h"

namespace quelvane {

std::int16_t TMorphMesh::PointSize = TMorphMesh::DefaultPointSize;

std::unique_ptr<TCtrlPoint[]> TMorphMesh::NewStoreFor(std::int16_t frames) {
  return std::unique_ptr<TCtrlPoint[]>(
      new (std::nothrow) TCtrlPoint[static_cast<std::size_t>(MaxPoints) * (frames + 1)]);
}

std::unique_ptr<TMorphMesh> TMorphMesh::Create(TMeshOwner* owner, std::int16_t frames) {
  if (frames < 1 || frames > MaxFrames) return nullptr;
  auto store = NewStoreFor(frames);
  if (!store) return nullptr;
  std::unique_ptr<TMorphMesh> mesh(new (std::nothrow) TMorphMesh(owner, frames, std::move(store)));
  return mesh;
}

TMorphMesh::TMorphMesh(TMeshOwner* owner, std::int16_t frames, std::unique_ptr<TCtrlPoint[]> store)
    : Owner(owner),
      Frames(frames),
      Store(std::move(store)),
      SelectedPen(std::make_unique<TPen>(TColor{255, 255, 255})),
      PointPen(std::make_unique<TPen>(TColor{255, 0, 0})),
      LinePen(std::make_unique<TPen>(TColor{0, 255, 0})) {
  PointSize = DefaultPointSize;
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
  head.X = Wrap16(Sar32(std::int32_t{pos.X} * width, 14));
  head.Y = Wrap16(Sar32(std::int32_t{pos.Y} * height, 14));
}

const TTriangle* TMorphMesh::FirstTriangle() {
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

TRect16 HitRect(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const int s = TMorphMesh::PointSize;
  auto toX = [&](int edge) { return Wrap16(Div32(Mul32(edge, 16384), width)); };
  auto toY = [&](int edge) { return Wrap16(Div32(Mul32(edge, 16384), height)); };
  return {toX(x - s), toY(y - s), toX(x + s), toY(y + s)};
}

}  // namespace quelvane
