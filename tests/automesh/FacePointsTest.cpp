// Find face points on a public-domain portrait and on a copy of it moved,
// scaled and turned by a known transform.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "automesh/AutoMesh.h"
#include "automesh/ModuleAbi.h"
#include "imageio/PictureReader.h"
#include "project/MeshCheck.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {
namespace {

using test::MeshBuilder;

// The same path serves twice: as the picture with a face, and later in this file as a file that
// exists but cannot be read as a landmark model.
const std::string Portrait = std::string(QUELVANE_TEST_DATA) + "/faces/astronaut.png";

// Returns null after recording a non-fatal failure, because a fatal gtest assertion cannot be used
// in a function that returns a value. Each test therefore asserts on the pointer before
// dereferencing it.
std::unique_ptr<TDib> LoadPortrait() {
  TPictureLoad load = LoadPicture(Portrait);
  if (!load.Picture) ADD_FAILURE() << Portrait << ": " << load.Reason;
  return std::move(load.Picture);
}

// q = Scale · Turn(p − centre) + centre + Shift, in pixels with y down.
struct TTransform {
  // Degrees turns clockwise on screen, since y runs down. The centre itself only moves by the
  // shift: with centre (256, 256) and shift (18, -12) it lands on (274, 244), whatever the scale
  // and angle.
  double Scale, Degrees, ShiftX, ShiftY, CentreX, CentreY;
  void Apply(double x, double y, double& qx, double& qy) const {
    const double a = Degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double dx = x - CentreX, dy = y - CentreY;
    qx = Scale * (c * dx - s * dy) + CentreX + ShiftX;
    qy = Scale * (s * dx + c * dy) + CentreY + ShiftY;
  }
  // Undoes Apply in reverse order: shift and scale come off first, then the transposed matrix
  // turns back. Scale must not be zero.
  void Invert(double qx, double qy, double& x, double& y) const {
    const double a = Degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double dx = (qx - CentreX - ShiftX) / Scale, dy = (qy - CentreY - ShiftY) / Scale;
    x = c * dx + s * dy + CentreX;
    y = -s * dx + c * dy + CentreY;
  }
};

// The picture seen through the transform, bilinear, grey outside.
std::unique_ptr<TDib> Transformed(const TDib& src, const TTransform& t) {
  // The result keeps the source's size, so whatever the transform moves past an edge is cut off.
  const int w = src.Width(), h = src.Height();
  auto out = std::make_unique<TDib24>(src.Width(), src.Height());
  // Pixel access counts stored rows from the bottom; the transform's y runs down.
  auto at = [&](int x, int y) {
    return src.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(h - 1 - y));
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sx, sy;
      // Walking the output and looking backwards gives each output pixel exactly one value;
      // pushing source pixels forward would leave holes or write some twice.
      t.Invert(x, y, sx, sy);
      TRgb c{128, 128, 128};
      // Floor matters left of and above the picture: a plain cast would turn -0.3 into 0 and pass
      // the range test below, while floor gives -1 and the pixel stays grey.
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      // All four neighbours must exist, so a position exactly on the last column or row also stays
      // grey.
      if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
        const double fx = sx - x0, fy = sy - y0;
        const TRgb p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
        auto mix = [&](auto channel) {
          // The four weights add up to 1, so the mix stays between the smallest and largest input
          // and the rounded value always fits a byte.
          const double v = (1 - fy) * ((1 - fx) * channel(p[0]) + fx * channel(p[1])) +
                           fy * ((1 - fx) * channel(p[2]) + fx * channel(p[3]));
          return static_cast<std::uint8_t>(std::lround(v));
        };
        c.Blue = mix([](const TRgb& q) { return double(q.Blue); });
        c.Green = mix([](const TRgb& q) { return double(q.Green); });
        c.Red = mix([](const TRgb& q) { return double(q.Red); });
      }
      out->WritePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(h - 1 - y), c);
    }
  return out;
}

// A point's position at frame f in the picture's pixels (its centre).
double PixelOf(std::int16_t mesh, int size) { return mesh * double(size) / 16384 - 0.5; }

TEST(FacePointsTest, TheFinalLandmarksAreTheTransformedStartLandmarks) {
  const auto start = LoadPortrait();
  ASSERT_TRUE(start);
  const TTransform t{0.85, 9, 18, -12, 256, 256};
  const auto final = Transformed(*start, t);
  // Ten frames, numbered 0 to 9: Start positions are read at frame 0 and Final positions at frame
  // 9.
  MeshBuilder b(10);
  const TAutoMeshResult r = FindFacePoints(*b.Mesh, *start, *final);
  ASSERT_TRUE(r.Done) << r.Message;
  EXPECT_EQ(r.PointsAdded, FaceLandmarkCount + 8);
  ASSERT_EQ(b.Mesh->PointCount(), FaceLandmarkCount + 8);
  EXPECT_TRUE(FindTurnovers(*b.Mesh).empty());
  // A triangulation that uses all 76 points has 150 triangles less the number of points on the
  // hull, so this bound leaves room for some being left out.
  EXPECT_GT(b.Mesh->TriangleCount(), 100);

  const int w = start->Width(), h = start->Height();
  double left = 1e9, right = -1e9, worst = 0, sum = 0;
  // Relies on the landmarks being the mesh's first points, in the same order in both pictures; the
  // eight other points are not compared.
  for (int i = 0; i < FaceLandmarkCount; ++i) {
    const TCtrlPoint& p = b.Mesh->Point(i);
    const double sx = PixelOf(p.At(0).X, w), sy = PixelOf(p.At(0).Y, h);
    left = std::min(left, sx), right = std::max(right, sx);
    double ex, ey;
    t.Apply(sx, sy, ex, ey);
    // Measures whether detection agrees with itself: the landmark found in Final against the Start
    // landmark carried through the transform. An error made alike in both pictures would not show.
    const double miss = std::hypot(PixelOf(p.At(9).X, w) - ex, PixelOf(p.At(9).Y, h) - ey);
    worst = std::max(worst, miss);
    sum += miss;
    // The frames between lie on the straight line from frame 0 to frame 9.
    EXPECT_NEAR(p.At(3).X, p.At(0).X + (p.At(9).X - p.At(0).X) * 3 / 9.0, 1.0);
  }
  // Turning keeps lengths, so the width is taken in the upright Start picture and only scaled.
  const double faceWidth = (right - left) * t.Scale;  // in the Final picture
  ASSERT_GT(faceWidth, 60);                           // the astronaut's face is about 90 pixels wide
  RecordProperty("mean_miss_percent", std::to_string(100 * sum / FaceLandmarkCount / faceWidth));
  RecordProperty("worst_miss_percent", std::to_string(100 * worst / faceWidth));
  std::printf("landmarks miss by %.2f %% of the face's width on average, %.2f %% at worst\n",
              100 * sum / FaceLandmarkCount / faceWidth, 100 * worst / faceWidth);
  // Limits follow the face's size: for a width of 80 pixels the mean miss must stay below 1.2
  // pixels and the worst below 2.4.
  EXPECT_LT(sum / FaceLandmarkCount, 0.015 * faceWidth);
  EXPECT_LT(worst, 0.03 * faceWidth);
}

TEST(FacePointsTest, SaysWhichPictureHasNoFaceAndChangesNothing) {
  const auto face = LoadPortrait();
  ASSERT_TRUE(face);
  // A smooth ramp has varied colours but no face, so the refusal cannot come from an empty or
  // missing picture.
  TDib24 gradient(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      gradient.WritePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          TRgb{static_cast<std::uint8_t>(x * 255 / 319), static_cast<std::uint8_t>(y),
                               static_cast<std::uint8_t>(255 - x * 255 / 319)});
  // The pointers are borrowed; face and gradient outlive the loop.
  struct TCase {
    const TDib* Start;
    const TDib* Final;
    const char* Message;
  };
  for (const TCase& c : {TCase{face.get(), &gradient, "No face found in the Final picture"},
                         TCase{&gradient, face.get(), "No face found in the Start picture"}}) {
    MeshBuilder b(4);
    // One point beforehand makes the comparison meaningful: clearing the mesh would show up as a
    // change too.
    b.Point(100, 100);
    const std::string before = b.Mesh->Serialize();
    const TAutoMeshResult r = FindFacePoints(*b.Mesh, *c.Start, *c.Final);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Message, c.Message);
    EXPECT_EQ(b.Mesh->Serialize(), before);
  }
}

TEST(FacePointsTest, RefusesWithoutTheModelOrRoomForThePoints) {
  const auto face = LoadPortrait();
  ASSERT_TRUE(face);
  {
    ::setenv("QUELVANE_FACE_MODEL", "/nonexistent/landmarks.dat", 1);
    MeshBuilder b(4);
    // The variable is set only around this call and removed before the checks, so the later cases
    // do not inherit it. A model kept from an earlier call must not be used in place of the named
    // path.
    const TAutoMeshResult r = FindFacePoints(*b.Mesh, *face, *face);
    ::unsetenv("QUELVANE_FACE_MODEL");
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Message,
              "Face points need the face model file /nonexistent/landmarks.dat; install the package libdlib-data");
    EXPECT_EQ(b.Mesh->PointCount(), 0);
  }
  {
    // A file that is there but no model is named in the reason.
    ::setenv("QUELVANE_FACE_MODEL", Portrait.c_str(), 1);
    MeshBuilder b(4);
    const TAutoMeshResult r = FindFacePoints(*b.Mesh, *face, *face);
    ::unsetenv("QUELVANE_FACE_MODEL");
    EXPECT_FALSE(r.Done);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the message may end with further detail.
    EXPECT_EQ(r.Message.rfind("Find face points failed: " + Portrait + ": not a landmark model", 0), 0u) << r.Message;
  }
  {
    MeshBuilder b(4);
    // Leaves room for one point too few: 250 - 68 - 7 = 175 points are present, and 68 landmarks
    // plus 8 others would make 251.
    for (int i = 0; i < TMorphMesh::MaxPoints - FaceLandmarkCount - 7; ++i) b.Point(static_cast<std::int16_t>(i), 5);
    const std::string before = b.Mesh->Serialize();
    const TAutoMeshResult r = FindFacePoints(*b.Mesh, *face, *face);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Message, "The face points would take the project past 250 points (it has 175 and needs 76 more)");
    // The refusal must come before anything is added; a mesh filled up to the limit would differ
    // here.
    EXPECT_EQ(b.Mesh->Serialize(), before);
  }
}

}  // namespace
}  // namespace quelvane
