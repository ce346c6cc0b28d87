// libpng reports errors by longjmp: the row buffer is owned outside the
// frame it may jump out of.
#include "imageio/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace quelvane {
namespace {

struct TPngWrite {
  TByteSink* Out = nullptr;
  const TDib* Picture = nullptr;
  std::unique_ptr<std::uint8_t[]> Row;  // for pictures of fewer than 24 bits
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngWrite() { png_destroy_write_struct(&Png, &Info); }
};

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void WriteBytes(png_structp png, png_bytep data, std::size_t size) {
  auto* write = static_cast<TPngWrite*>(png_get_io_ptr(png));
  if (!write->Out->Write(data, size)) png_error(png, "write failed");
}
void Flush(png_structp) {}

// The steps libpng may jump out of: no object here has a destructor.
void Encode(TPngWrite& write) {
  const TDib& picture = *write.Picture;
  const auto width = static_cast<png_uint_32>(picture.Width());
  const auto height = static_cast<png_uint_32>(picture.Height());
  png_set_IHDR(write.Png, write.Info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(write.Png, write.Info);
  png_set_bgr(write.Png);
  const bool direct = picture.BitCount() == 24;
  for (png_uint_32 row = 0; row < height; ++row) {
    // Stored rows run bottom first; PNG rows top first.
    const auto y = static_cast<std::int16_t>(height - 1 - row);
    if (direct) {
      png_write_row(write.Png, picture.Row(y));
      continue;
    }
    std::uint8_t* out = write.Row.get();
    for (png_uint_32 x = 0; x < width; ++x) {
      const TRgb c = picture.ReadPixel(static_cast<std::int16_t>(x), y);
      out[3 * x] = c.Blue;
      out[3 * x + 1] = c.Green;
      out[3 * x + 2] = c.Red;
    }
    png_write_row(write.Png, out);
  }
  png_write_end(write.Png, nullptr);
}

bool EncodeGuarded(TPngWrite& write) {
  if (setjmp(png_jmpbuf(write.Png))) return false;
  Encode(write);
  return true;
}

}  // namespace

bool TPngFile::WriteTo(TByteSink& out, const TDib& picture) {
  if (picture.IsEmpty()) return false;
  TPngWrite write;
  write.Out = &out;
  write.Picture = &picture;
  write.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, OnError, OnWarning);
  if (write.Png) write.Info = png_create_info_struct(write.Png);
  if (!write.Png || !write.Info) return false;
  if (picture.BitCount() != 24) {
    write.Row.reset(new (std::nothrow) std::uint8_t[3 * static_cast<std::size_t>(picture.Width())]);
    if (!write.Row) return false;
  }
  png_set_write_fn(write.Png, &write, WriteBytes, Flush);
  return EncodeGuarded(write);
}

bool TPngFile::Write(const std::string& path, const TDib& picture) {
  // PNG files are frames: one lost in a crash is made again by the next run.
  return WriteFile(
      path, [&](TByteSink& out) { return WriteTo(out, picture); }, MsgCantWritePng, TDurability::Unsynced);
}

}  // namespace quelvane
