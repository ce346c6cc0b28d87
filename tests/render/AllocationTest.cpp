// The renderer's tables under a failing allocation: a start must be refused,
// not end in an exception. Array allocations of one chosen size fail here,
// whichever form of new[] asks for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "render/FrameGenerator.h"
#include "render/MorphRenderer.h"
#include "tests/render/RenderFixture.h"

namespace {
std::size_t FailingSize = 0;

void* Allocate(std::size_t size) {
  if (FailingSize != 0 && size == FailingSize) return nullptr;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace quelvane {
namespace {

class Host : public TGeneratorHost {
 public:
  TDib* ResultPicture() override { return &Result; }
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void UpdateCaption(std::int16_t, std::int16_t) override {}
  void InvalidateMeshRect(const TRect16&) override {}
  void InvalidateAll() override {}
  void ChangeGenerating(int delta) override { Generating += delta; }
  TDib24 Result{3, 12345};  // span rows of 12345 × 2 bytes, a size nothing else asks for
  int Generating = 0;
};

TEST(Allocation, NoMemoryForTheSpanTableRefusesTheStart) {
  test::MeshBuilder b(3);
  b.WholePicture();
  auto start = test::Gradient(8, 8);
  Host host;
  ASSERT_FALSE(host.Result.IsEmpty());
  TMorphRenderer r;
  TFrameGenerator g(host);
  FailingSize = 12345 * sizeof(std::int16_t);
  bool began = true, started = true;
  EXPECT_NO_THROW(began = r.Begin(*start, *start, host.Result, *b.Mesh, MODE_MORPH));
  EXPECT_NO_THROW(started = g.StartGenerating(start.get(), start.get(), nullptr, *b.Mesh, 0, 2, MODE_MORPH));
  FailingSize = 0;
  EXPECT_FALSE(began);
  EXPECT_FALSE(r.Ready());
  EXPECT_FALSE(started);
  EXPECT_FALSE(g.Running());
  EXPECT_EQ(host.Generating, 0);
  // With the memory back, both start.
  EXPECT_TRUE(r.Begin(*start, *start, host.Result, *b.Mesh, MODE_MORPH));
  EXPECT_TRUE(g.StartGenerating(start.get(), start.get(), nullptr, *b.Mesh, 0, 2, MODE_MORPH));
}

}  // namespace
}  // namespace quelvane
