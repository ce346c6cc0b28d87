// PNG through libpng. libpng reports errors by longjmp, so everything that
// owns memory lives in the frame that calls setjmp (TPngRead), and the code
// that libpng may jump out of keeps no object with a destructor.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "imageio/Decoders.h"
#include "imageio/PictureBuilder.h"

namespace quelvane {
namespace {

constexpr std::size_t ReasonSize = 256;
constexpr int RgbaBytes = 4;
constexpr int BgrBytes = 3;
// The smallest coding of a PNG's image data: deflate's longest match is 258
// bytes, and with one-bit codes for that length and for its distance a match
// takes 2 bits, so 8 bits of a file unpack to at most 4 × 258 = 1032 bytes.
// The image data are, per row, a filter byte and the row's samples:
// height × (1 + rowbytes) bytes, which a file of S bytes holds only if
// height × (1 + rowbytes) ≤ 1032 × S.
constexpr std::uint64_t MaxDeflateRatio = 4 * 258;
constexpr int Adam7Passes = 7;

struct TPngRead {
  std::string_view File;
  std::size_t Pos = 0;
  char Reason[ReasonSize] = {};
  std::unique_ptr<TDib24> Picture;
  std::unique_ptr<std::uint8_t[]> Row;  // one decoded row (of a pass, when interlaced)
  bool RowsDone = false;                // every row of every pass is in the picture
  png_structp Png = nullptr;
  png_infop Info = nullptr;

  ~TPngRead() { png_destroy_read_struct(&Png, &Info, nullptr); }
};

void OnError(png_structp png, png_const_charp message) {
  auto* read = static_cast<TPngRead*>(png_get_error_ptr(png));
  if (read->Reason[0] == 0) std::snprintf(read->Reason, ReasonSize, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Refuses with a reason of our own; libpng cleans up through the jump.
[[noreturn]] void Refuse(TPngRead& read, const char* reason) {
  std::snprintf(read.Reason, ReasonSize, "%s", reason);
  png_error(read.Png, read.Reason);
}

// Keeps the reason for a picture too large; returns normally, so that the
// string is gone before any jump.
bool FitsStore(TPngRead& read, png_uint_32 width, png_uint_32 height) {
  const std::string refusal = CheckPictureSize(width, height);
  std::snprintf(read.Reason, ReasonSize, "%s", refusal.c_str());
  return refusal.empty();
}

void ReadBytes(png_structp png, png_bytep out, std::size_t size) {
  auto* read = static_cast<TPngRead*>(png_get_io_ptr(png));
  if (read->File.size() - read->Pos < size) png_error(png, "the file ends early");
  std::memcpy(out, read->File.data() + read->Pos, size);
  read->Pos += size;
}

// Pixels of a picture row, step pixels apart, from decoded pixels: palette
// indices (one byte each) or RGBA.
void ConvertRow(const TPngRead& read, const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::size_t step,
                bool indexed, const png_color* palette, int paletteSize, const png_byte* alpha, int alphaSize) {
  for (std::uint32_t x = 0; x < width; ++x, out += BgrBytes * step) {
    std::uint8_t r, g, b, a = 0xFF;
    if (indexed) {
      const int i = in[x];
      if (i >= paletteSize) {
        char reason[ReasonSize];
        std::snprintf(reason, sizeof reason, "a pixel uses colour %d of a palette of %d", i, paletteSize);
        Refuse(const_cast<TPngRead&>(read), reason);
      }
      r = palette[i].red;
      g = palette[i].green;
      b = palette[i].blue;
      if (i < alphaSize) a = alpha[i];
    } else {
      const std::uint8_t* p = in + RgbaBytes * x;
      r = p[0];
      g = p[1];
      b = p[2];
      a = p[3];
    }
    out[0] = OverBlack(b, a);
    out[1] = OverBlack(g, a);
    out[2] = OverBlack(r, a);
  }
}

// The steps libpng may jump out of: no object here has a destructor.
void Decode(TPngRead& read) {
  png_structp png = read.Png;
  png_infop info = read.Info;
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  // Checked before anything of the picture's size is allocated.
  if (!FitsStore(read, width, height)) png_error(png, read.Reason);
  // A header that promises far more than the file could hold is refused
  // before the picture is allocated.
  const std::uint64_t rawBytes = std::uint64_t{height} * (png_get_rowbytes(png, info) + 1);
  if (rawBytes > MaxDeflateRatio * read.File.size()) Refuse(read, "the file is too short for the picture it announces");

  const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  png_colorp palette = nullptr;
  int paletteSize = 0;
  png_bytep alpha = nullptr;
  int alphaSize = 0;
  if (indexed) {
    // Indices are looked up here, so that one beyond the palette is caught.
    if (!png_get_PLTE(png, info, &palette, &paletteSize)) Refuse(read, "the palette is missing");
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &alphaSize, nullptr);
    png_set_packing(png);
  } else {
    png_set_expand(png);  // grey below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Interlacing is not left to libpng, which would keep a second picture of
  // the image's size: each pass's pixels go straight to their place.
  const bool interlaced = interlace == PNG_INTERLACE_ADAM7;
  png_read_update_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != std::size_t{width} * (indexed ? 1 : RgbaBytes)) Refuse(read, "unexpected row layout");

  read.Picture = NewPicture(width, height);
  read.Row.reset(new (std::nothrow) std::uint8_t[rowBytes]);
  if (!read.Picture || !read.Row) Refuse(read, "not enough memory for the picture");
  TDib24& picture = *read.Picture;

  for (int pass = 0; pass < (interlaced ? Adam7Passes : 1); ++pass) {
    const std::uint32_t columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
    const std::uint32_t rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
    if (columns == 0 || rows == 0) continue;  // libpng skips empty passes
    const std::uint32_t firstColumn = interlaced ? PNG_PASS_START_COL(pass) : 0;
    const std::size_t columnStep = interlaced ? PNG_PASS_COL_OFFSET(pass) : 1;
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint32_t y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
      png_read_row(png, read.Row.get(), nullptr);
      ConvertRow(read, read.Row.get(), picture.Row(height - 1 - y) + BgrBytes * firstColumn, columns, columnStep,
                 indexed, palette, paletteSize, alpha, alphaSize);
    }
  }
  // What follows the image data can't change a pixel.
  read.RowsDone = true;
  png_read_end(png, nullptr);
}

// The frame that jumps land in; every owner lives in read, outside it.
bool DecodeGuarded(TPngRead& read) {
  if (setjmp(png_jmpbuf(read.Png))) return false;
  Decode(read);
  return true;
}

}  // namespace

TDecodeResult DecodePng(std::string_view file) {
  TDecodeResult result;
  TPngRead read;
  read.File = file;
  read.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnError, OnWarning);
  if (read.Png) read.Info = png_create_info_struct(read.Png);
  if (!read.Png || !read.Info) {
    result.Reason = "not enough memory to read the file";
    return result;
  }
  png_set_read_fn(read.Png, &read, ReadBytes);
  // Damaged ancillary chunks are passed over; damaged image data is not.
  png_set_crc_action(read.Png, PNG_CRC_DEFAULT, PNG_CRC_WARN_DISCARD);
  // Only the chunks that make the pixels are read; the others are passed
  // over without being held, so one whose length field claims a gigabyte
  // can't make a file of a few bytes allocate it.
  png_set_keep_unknown_chunks(read.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  if (!DecodeGuarded(read)) {
    const std::string why = read.Reason[0] ? read.Reason : "damaged file";
    // Damage after the last row (a bad checksum on the end chunk, junk or a
    // broken extra chunk, a file cut in its tail) spoils no pixel.
    if (!read.RowsDone) {
      result.Reason = "PNG: " + why;
      return result;
    }
    result.Warning = "the PNG file is damaged after its image data (" + why + "); every pixel was read";
  }
  result.Picture = std::move(read.Picture);
  return result;
}

}  // namespace quelvane
