// The picture's 4 corners and 4 edge midpoints as still points, so that a
// triangulation of the points covers the whole picture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "project/MorphMesh.h"

namespace quelvane {

struct TMeshPosition {
  std::int16_t X = 0;
  std::int16_t Y = 0;
};

// Mesh units: 0, 8192 and 16384 on each axis, the middle left out.
constexpr int BorderPointCount = 8;
std::array<TMeshPosition, BorderPointCount> BorderPositions();

// The border positions where no point lies yet in both the first and the
// last frame.
std::vector<TMeshPosition> MissingBorderPoints(const TMorphMesh& mesh);

struct TBorderResult {
  bool Done = false;
  int Added = 0;
  std::string Reason;  // why nothing was added
};

// Adds every missing border point, still in every frame; adds none when they
// would take the project past its 250 points.
TBorderResult AddBorderPoints(TMorphMesh& mesh);

// "... would take the project past 250 points (it has 245 and needs 8 more)".
std::string TooManyPoints(const std::string& what, int have, int more);

}  // namespace quelvane
