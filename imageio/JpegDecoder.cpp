// JPEG through libjpeg-turbo. Its errors leave by longjmp, so the owners
// live in TJpegRead, outside the frame that libjpeg may jump out of.
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <new>

#include "imageio/Decoders.h"
#include "imageio/ExifOrientation.h"
#include "imageio/PictureBuilder.h"

namespace quelvane {
namespace {

constexpr unsigned MaxMarkerLength = 0xFFFF;

// The smallest coding of a sequential Huffman-coded JPEG: every 8 × 8 block
// of every component carries at least a DC difference and an end-of-block
// code, each at least 1 bit long, so a file of S bytes (8 × S bits) holds at
// most 8 × S / 2 = 4 × S blocks. Arithmetic coding and progressive scans
// (whose end-of-band runs cover up to 32767 blocks in one code) can code a
// block in far less than a bit, so they have no such bound; the memory
// limit below keeps them in check.
constexpr std::uint64_t MaxBlocksPerFileByte = 4;
// A progressive JPEG, or one whose components come in scans of their own,
// is decoded from a buffer of all its coefficients: 64 of 2 bytes for each
// block, 128 bytes, beside the picture. Beyond this it is refused.
constexpr std::uint64_t CoefficientBytesPerBlock = 64 * sizeof(JCOEF);
constexpr std::uint64_t MaxCoefficientBytes = std::uint64_t{1} << 30;
// What libjpeg may take besides the coefficients: tables, a few rows.
constexpr std::uint64_t MaxWorkingBytes = std::uint64_t{64} << 20;

struct TJpegError {
  jpeg_error_mgr Manager;  // first, so that the library's pointer is ours too
  std::jmp_buf Jump;
  char Reason[JMSG_LENGTH_MAX + 64];
};

struct TJpegRead {
  jpeg_decompress_struct Info{};
  TJpegError Error{};
  bool Created = false;
  std::unique_ptr<TDib24> Picture;
  std::unique_ptr<std::uint8_t[]> Rows;  // one row, or the whole image when it must be turned

  ~TJpegRead() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  if (error->Reason[0] == 0) info->err->format_message(info, error->Reason);
  std::longjmp(error->Jump, 1);
}

// Warnings are quiet, except that a file cut short is refused, whether it
// just ends or an end marker was put where the data stop: the library would
// fill the missing part with grey.
void OnMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) OnError(info);
}

[[noreturn]] void Refuse(TJpegRead& read, const char* reason) {
  std::snprintf(read.Error.Reason, sizeof read.Error.Reason, "%s", reason);
  std::longjmp(read.Error.Jump, 1);
}

bool FitsStore(TJpegRead& read, std::uint32_t width, std::uint32_t height) {
  const std::string refusal = CheckPictureSize(width, height);
  std::snprintf(read.Error.Reason, sizeof read.Error.Reason, "%s", refusal.c_str());
  return refusal.empty();
}

int OrientationOf(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1) {
      const int orientation = ExifOrientation(m->data, m->data_length);
      if (orientation != OrientationUpright) return orientation;
    }
  return OrientationUpright;
}

// The steps libjpeg may jump out of: no object here has a destructor.
void Decode(TJpegRead& read, std::string_view file) {
  jpeg_decompress_struct& info = read.Info;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 1, MaxMarkerLength);
  jpeg_read_header(&info, TRUE);
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
    Refuse(read, "CMYK pictures are not read");
  const int orientation = OrientationOf(info);
  const std::uint32_t width = info.image_width, height = info.image_height;
  const bool swap = SwapsSides(orientation);
  // Checked before anything of the picture's size is allocated.
  if (!FitsStore(read, width, height)) std::longjmp(read.Error.Jump, 1);
  std::uint64_t blocks = 0, bufferedBlocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    blocks += std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
    // The coefficient buffer rounds each component up to whole MCUs.
    const auto round = [](std::uint64_t v, std::uint64_t to) { return (v + to - 1) / to * to; };
    bufferedBlocks += round(component.width_in_blocks, component.h_samp_factor) *
                      round(component.height_in_blocks, component.v_samp_factor);
  }
  if (!info.arith_code && !info.progressive_mode && blocks > MaxBlocksPerFileByte * file.size())
    Refuse(read, "the file is too short for the picture it announces");
  const std::uint64_t coefficientBytes = bufferedBlocks * CoefficientBytesPerBlock;
  if (info.progressive_mode && coefficientBytes > MaxCoefficientBytes) {
    char reason[sizeof read.Error.Reason];
    std::snprintf(reason, sizeof reason,
                  "a progressive JPEG of %u x %u pixels needs %llu MiB to decode; at most %llu MiB are used", width,
                  height, static_cast<unsigned long long>(coefficientBytes >> 20),
                  static_cast<unsigned long long>(MaxCoefficientBytes >> 20));
    Refuse(read, reason);
  }
  // The same limit for a file whose scans turn out to need the buffer.
  info.mem->max_memory_to_use = static_cast<long>(MaxCoefficientBytes + MaxWorkingBytes);
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  if (info.output_components != 3 || info.output_width != width || info.output_height != height)
    Refuse(read, "unexpected output layout");

  read.Picture = swap ? NewPicture(height, width) : NewPicture(width, height);
  const std::size_t stride = 3 * std::size_t{width};
  const bool upright = orientation == OrientationUpright;
  read.Rows.reset(new (std::nothrow) std::uint8_t[stride * (upright ? 1 : height)]);
  if (!read.Picture || !read.Rows) Refuse(read, "not enough memory for the picture");
  TDib24& picture = *read.Picture;
  while (info.output_scanline < height) {
    const std::uint32_t y = info.output_scanline;
    // Upright pictures go straight into their stored row (bottom first).
    JSAMPROW row = upright ? picture.Row(height - 1 - y) : read.Rows.get() + y * stride;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) Refuse(read, "the image data ends early");
  }
  jpeg_finish_decompress(&info);
  if (!upright) PutUpright(picture, read.Rows.get(), width, height, stride, orientation);
}

bool DecodeGuarded(TJpegRead& read, std::string_view file) {
  if (setjmp(read.Error.Jump)) return false;
  jpeg_create_decompress(&read.Info);
  read.Created = true;
  Decode(read, file);
  return true;
}

}  // namespace

TDecodeResult DecodeJpeg(std::string_view file) {
  TDecodeResult result;
  TJpegRead read;
  read.Info.err = jpeg_std_error(&read.Error.Manager);
  read.Error.Manager.error_exit = OnError;
  read.Error.Manager.emit_message = OnMessage;
  if (!DecodeGuarded(read, file)) {
    if (read.Error.Manager.msg_code == JERR_NO_BACKING_STORE)
      std::snprintf(read.Error.Reason, sizeof read.Error.Reason, "the picture needs more than %llu MiB to decode",
                    static_cast<unsigned long long>((MaxCoefficientBytes + MaxWorkingBytes) >> 20));
    result.Reason = std::string("JPEG: ") + (read.Error.Reason[0] ? read.Error.Reason : "damaged file");
    return result;
  }
  result.Picture = std::move(read.Picture);
  return result;
}

}  // namespace quelvane
