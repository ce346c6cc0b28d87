// Whether a project's triangles keep their corners' turning order in every
// frame: a triangle whose corners go the other way round (or fall onto one
// line) in a later frame makes the morph fold into itself there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/MorphMesh.h"

namespace quelvane {

// Twice the signed area of the triangle a, b, c (mesh units): its sign is
// the corners' turning order, 0 when they lie on one line.
std::int64_t TurnOf(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t cx,
                    std::int32_t cy);
std::int64_t TurnAt(const TTriangle& t, std::int16_t f);

// A triangle that turns over between frames From and To = From + 1 (counted
// from 0); From is −1 for a triangle that is flat in every frame.
struct TTurnover {
  int Triangle = 0;
  int From = 0;
  int To = 0;
};

// The first turnover of every triangle that has one, in triangle order. A
// triangle's own order is the one it has in its first frame that is not flat.
std::vector<TTurnover> FindTurnovers(const TMorphMesh& mesh);

// "Triangle 12 turns over between frames 14 and 15".
std::string TurnoverText(const TTurnover& t);
// Every turnover, one a line, or "No triangle turns over".
std::string TurnoversText(const std::vector<TTurnover>& turnovers);

}  // namespace quelvane
