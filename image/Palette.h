// The colours a picture is shown with. There are no logical palettes on
// today's true-colour displays; this object keeps the entries the display
// and the dithering use.
#pragma once

#include <memory>
#include <vector>

#include "image/BitmapInfo.h"

namespace quelvane {

class TPalette {
 public:
  explicit TPalette(std::vector<TPaletteEntry> entries) : Entries(std::move(entries)) {}
  int Size() const { return static_cast<int>(Entries.size()); }
  // Copies up to count entries from first on and returns how many it copied.
  int GetEntries(int first, int count, TPaletteEntry* out) const;
  const std::vector<TPaletteEntry>& All() const { return Entries; }

 private:
  std::vector<TPaletteEntry> Entries;
};

// The palette of a 1, 4 or 8-bit picture's colour table (info is the start of
// the packed picture, the table 40 bytes in); null for 24 bits.
std::unique_ptr<TPalette> CreateDibPalette(const TBitmapInfoHeader* info);
// 256 entries read as RRRGGGBB: red and green in 8 levels, blue in 4.
std::unique_ptr<TPalette> CreateFixedPalette();

}  // namespace quelvane
