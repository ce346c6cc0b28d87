/*
 * Builds palettes from a packed bitmap's colour table or from a fixed split of a byte's bits, and
 * copies entries out of them. Both builders fill a vector first and move it into the palette.
 * Running out of memory for the vector or the object ends in null.
 */
#include "image/Palette.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quelvane {

int TPalette::GetEntries(int first, int count, TPaletteEntry* out) const {
  // After this test at least one entry lies behind first: of 256 entries, first 250 and count 10
  // give 6.
  if (first < 0 || first >= Size() || count <= 0) return 0;
  const int n = std::min(count, Size() - first);
  std::copy_n(Entries.begin() + first, n, out);
  return n;
}

// The entry lists are vectors; running out of memory for one gives no
// palette, as it does for the palette itself.
std::unique_ptr<TPalette> CreateDibPalette(const TBitmapInfoHeader* info) try {
  if (!info || info->biBitCount == 24) return nullptr;
  const int n = ColourTableEntries(*info);
  std::vector<TPaletteEntry> entries(static_cast<std::size_t>(n));
  const auto* table = reinterpret_cast<const std::uint8_t*>(info) + BitmapInfoHeaderSize;
  // The caller must hold all 4 * n bytes of the table behind the header.
  for (int i = 0; i < n; ++i) {
    // RGBQUAD: blue, green, red, reserved.
    entries[i].peBlue = table[4 * i];
    entries[i].peGreen = table[4 * i + 1];
    entries[i].peRed = table[4 * i + 2];
  }
  return std::unique_ptr<TPalette>(new (std::nothrow) TPalette(std::move(entries)));
} catch (const std::bad_alloc&) {
  return nullptr;
}

std::unique_ptr<TPalette> CreateFixedPalette() try {
  std::vector<TPaletteEntry> entries(256);
  for (int i = 0; i < 256; ++i) {
    // Each mask keeps a channel's bits at the top of its byte. Entry 0xB5 (10110101) gives red
    // 0xA0, green 0xA0 and blue 0x40.
    entries[i].peRed = static_cast<std::uint8_t>(i & 0xE0);
    entries[i].peGreen = static_cast<std::uint8_t>((8 * i % 256) & 0xE0);
    entries[i].peBlue = static_cast<std::uint8_t>((64 * i % 256) & 0xE0);
  }
  return std::unique_ptr<TPalette>(new (std::nothrow) TPalette(std::move(entries)));
} catch (const std::bad_alloc&) {
  return nullptr;
}

}  // namespace quelvane
