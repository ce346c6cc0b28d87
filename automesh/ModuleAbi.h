// The entry points of the two modules behind the automatic mesh commands,
// loaded on first use (platform/Plugin.h): "automesh" triangulates with Qhull,
// "faces" finds face landmarks with dlib. Plain C types only, and nothing
// thrown across: a module reports a failure as a status with its reason.
#pragma once

extern "C" {

// Delaunay triangulation of count points (x, y pairs in xy). Writes up to
// maxTriangles triangles as three point indices each into corners and
// returns how many; −1 on failure, with the reason in error (NUL-terminated,
// cut to errorSize). Points on one line, or fewer than 3, give 0 triangles.
using TDelaunayEntry = int (*)(const double* xy, int count, int* corners, int maxTriangles, char* error, int errorSize);
constexpr const char* DelaunayEntryName = "quelvane_delaunay";

// An 8-bit grey picture, row 0 at the top.
struct TGreyPicture {
  const unsigned char* Pixels;
  int Width;
  int Height;
  int Stride;  // bytes from one row to the next
};

constexpr int FaceLandmarkCount = 68;

// Finds the largest face in picture with the landmark model in the file
// modelPath (read once and kept): 1 with the 68 landmarks as x, y pairs in
// pixels of picture (x to the right, y down) in landmarks, 0 when there is
// no face, −1 with the reason in error when the model can't be read.
using TFaceEntry = int (*)(const char* modelPath, const TGreyPicture* picture, double* landmarks, char* error,
                           int errorSize);
constexpr const char* FaceEntryName = "quelvane_face_landmarks";
}
