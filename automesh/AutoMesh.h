// The automatic mesh commands: Triangulate, Find face points and the
// loading of the modules behind them. Each reports a result with its reason.
#pragma once

#include <string>

#include "image/Dib.h"
#include "project/MorphMesh.h"

namespace quelvane {

struct TAutoMeshResult {
  bool Done = false;
  std::string Message;  // what was done, or why nothing was
  int Triangles = 0;    // made
  int Dropped = 0;      // left out because they turn over in some frame
  int PointsAdded = 0;
};

// Replaces the triangles by the Delaunay triangulation of the points' mean
// positions between the first and the last frame, leaving out every
// triangle that turns over (or goes flat) in some frame. Every triangle made
// has the same turning order in every frame.
TAutoMeshResult Triangulate(TMorphMesh& mesh);

// The landmark model's file: $QUELVANE_FACE_MODEL, or the one Debian's
// libdlib-data installs.
std::string FaceModelPath();
constexpr const char* DefaultFaceModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

// Finds the largest face in the Start and in the Final picture, adds its 68
// landmarks as points (frame 0 at the Start's, the last frame at the Final's,
// the frames between interpolated), adds the border points and triangulates.
// Nothing changes when a picture has no face, the model is missing or the
// points would not fit.
TAutoMeshResult FindFacePoints(TMorphMesh& mesh, const TDib& start, const TDib& final);

}  // namespace quelvane
