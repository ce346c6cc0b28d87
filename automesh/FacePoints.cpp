/*
 * Adds matching face landmarks from two pictures to the mesh and has it triangulated.
 * FindFacePoints first checks the pictures, the model file, the room for points and the module,
 * then searches both pictures, and only after that adds points. This order is what leaves the mesh
 * unchanged on an early return. GreyOf prepares each picture for the module, and MeshOf turns the
 * pixel positions that come back into mesh units.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "automesh/AutoMesh.h"
#include "automesh/ModuleAbi.h"
#include "platform/Plugin.h"
#include "project/BorderPoints.h"

namespace quelvane {
namespace {

constexpr int ErrorSize = 512;
constexpr int MeshFull = 16384;

// The picture in grey, row 0 at the top (a picture's stored rows run upward).
std::vector<unsigned char> GreyOf(const TDib& picture) {
  const int w = picture.Width(), h = picture.Height();
  std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Stored row 0 is the bottom one, so it goes to the last row of grey; the module expects the
    // top row first.
    unsigned char* row = &grey[static_cast<std::size_t>(h - 1 - y) * w];
    for (int x = 0; x < w; ++x) {
      const TRgb c = picture.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      // The weights add up to 1000 and the 500 rounds to nearest, so white (255, 255, 255) stays
      // 255 and the result fits a byte.
      row[x] = static_cast<unsigned char>((299 * c.Red + 587 * c.Green + 114 * c.Blue + 500) / 1000);
    }
  }
  return grey;
}

// A landmark at pixel (x, y) in mesh units: the unit inside that pixel's span
// where its centre lies.
std::int16_t MeshOf(double pixel, int size) {
  // In a picture 64 pixels wide, pixel 0 gives 0.5 * 16384 / 64 = 128 and pixel 63 gives 16256.
  // The clamp below brings a landmark predicted outside the picture back to its edge.
  const double m = std::floor((pixel + 0.5) * MeshFull / size);
  return static_cast<std::int16_t>(std::clamp(m, 0.0, static_cast<double>(MeshFull - 1)));
}

}  // namespace

std::string FaceModelPath() {
  // A variable that is set but empty counts as not set.
  if (const char* path = std::getenv("QUELVANE_FACE_MODEL"); path && *path) return path;
  return DefaultFaceModel;
}

TAutoMeshResult FindFacePoints(TMorphMesh& mesh, const TDib& start, const TDib& final) {
  TAutoMeshResult r;
  if (start.IsEmpty() || final.IsEmpty()) {
    r.Message = std::string("Find face points needs a Start and a Final picture");
    return r;
  }
  const std::string model = FaceModelPath();
  std::error_code ec;
  // The error_code overload reports a path that can't be examined as false instead of throwing.
  if (!std::filesystem::is_regular_file(model, ec)) {
    r.Message = "Face points need the face model file " + model + "; install the package libdlib-data";
    return r;
  }
  const int border = static_cast<int>(MissingBorderPoints(mesh).size());
  // The border points added later are counted here too, since once the landmarks are in it would
  // be too late to refuse.
  if (mesh.PointCount() + FaceLandmarkCount + border > TMorphMesh::MaxPoints) {
    r.Message = TooManyPoints("The face points", mesh.PointCount(), FaceLandmarkCount + border);
    return r;
  }
  const TPlugin& module = TPlugin::Load("faces");
  const auto entry = reinterpret_cast<TFaceEntry>(module.Symbol(FaceEntryName));
  if (!entry) {
    r.Message = "Face points need the face finder module, which can't be loaded: " +
                (module.Loaded() ? std::string("it has no ") + FaceEntryName : module.Reason()) +
                "; install the package libdlib19.1";
    return r;
  }

  struct TFound {
    const TDib* Picture;
    const char* Name;
    std::array<double, 2 * FaceLandmarkCount> Landmarks{};
  };
  std::array<TFound, 2> found = {{{&start, "Start"}, {&final, "Final"}}};
  for (TFound& f : found) {
    const std::vector<unsigned char> grey = GreyOf(*f.Picture);
    const TGreyPicture picture{grey.data(), f.Picture->Width(), f.Picture->Height(), f.Picture->Width()};
    char error[ErrorSize] = {};
    const int status = entry(model.c_str(), &picture, f.Landmarks.data(), error, ErrorSize);
    if (status < 0) {
      r.Message = std::string("Find face points failed: ") + error;
      return r;
    }
    if (status == 0) {
      r.Message = std::string("No face found in the ") + f.Name + " picture";
      return r;
    }
  }

  const std::int16_t last = static_cast<std::int16_t>(mesh.FrameCount() - 1);
  for (int i = 0; i < FaceLandmarkCount; ++i) {
    TCtrlPoint* p = mesh.AddPoint(MeshOf(found[0].Landmarks[2 * i], start.Width()),
                                  MeshOf(found[0].Landmarks[2 * i + 1], start.Height()));
    p->At(last).X = MeshOf(found[1].Landmarks[2 * i], final.Width());
    p->At(last).Y = MeshOf(found[1].Landmarks[2 * i + 1], final.Height());
    // The new point is the last one, hence this index. Both end positions must be set before the
    // frames between are filled in.
    mesh.InterpolatePoint(mesh.PointCount() - 1, 0, last);
  }
  r.PointsAdded = FaceLandmarkCount + AddBorderPoints(mesh).Added;
  const TAutoMeshResult triangles = Triangulate(mesh);
  // Done means that the points were added; if triangulating then fails, only Message tells it.
  r.Done = true;
  r.Triangles = triangles.Triangles;
  r.Dropped = triangles.Dropped;
  r.Message = "Found a face in both pictures and added " + std::to_string(r.PointsAdded) + " points; " +
              (triangles.Done ? triangles.Message : "but " + triangles.Message);
  return r;
}

}  // namespace quelvane
