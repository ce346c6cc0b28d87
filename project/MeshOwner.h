// What a project tells its owner (the main frame) when it changes. Frames are
// counted from 0; "every frame" is passed as from = 0, to = N.
#pragma once

#include <cstdint>

#include "platform/Rect.h"

namespace quelvane {

class TMeshShape;

class TMeshOwner {
 public:
  virtual ~TMeshOwner() = default;
  // Every view whose frame lies in from .. to repaints entirely.
  virtual void RepaintFrames(std::int16_t from, std::int16_t to) = 0;
  // Every view that shows frame f repaints rect (mesh units).
  virtual void RepaintRect(std::int16_t frame, const TRect16& rect) = 0;
  // Every view whose frame c lies in from .. to repaints shape.Bounds(c).
  virtual void RepaintShape(std::int16_t from, std::int16_t to, const TMeshShape& shape) = 0;
};

}  // namespace quelvane
