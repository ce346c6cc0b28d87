// A bitmap in the display's own format, made and drawn by the display layer;
// the core only owns and frees it.
#pragma once

namespace quelvane {

class TDeviceBitmap {
 public:
  virtual ~TDeviceBitmap() = default;
};

}  // namespace quelvane
