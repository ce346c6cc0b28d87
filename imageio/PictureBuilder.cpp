/*
 * Checks a picture's size, allocates it and fills it from decoded rows. The calls belong in that
 * order, since allocation narrows the sides to 16 bits and the copy trusts the picture to have the
 * upright size. Decoded rows run from the top down while stored rows run from the bottom up, so
 * each copy flips the row number.
 */
#include "imageio/PictureBuilder.h"

#include <cstring>
#include <new>

namespace quelvane {

std::string CheckPictureSize(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return "the picture has no pixels";
  if (width > MaxPictureSide || height > MaxPictureSide)
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
           std::to_string(MaxPictureSide) + " are read each way";
  return "";
}

std::unique_ptr<TDib24> NewPicture(std::uint32_t width, std::uint32_t height) {
  // The casts keep the value only for sides up to MaxPictureSide; 40000 would turn into -25536.
  std::unique_ptr<TDib24> picture(new (std::nothrow)
                                      TDib24(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)));
  if (!picture || picture->IsEmpty()) return nullptr;
  return picture;
}

void PutUpright(TDib24& picture, const std::uint8_t* bgr, std::uint32_t width, std::uint32_t height, std::size_t stride,
                int orientation) {
  const std::int32_t outHeight = picture.Height();
  // Values outside 1 to 8 are also treated as upright.
  if (!SwapsSides(orientation) && orientation != 2 && orientation != 3 && orientation != 4) {
    // Upright: the top decoded row is the last stored row.
    for (std::uint32_t y = 0; y < height; ++y) std::memcpy(picture.Row(outHeight - 1 - y), bgr + y * stride, 3 * width);
    return;
  }
  const std::int32_t outWidth = picture.Width();
  for (std::int32_t Y = 0; Y < outHeight; ++Y) {
    std::uint8_t* out = picture.Row(outHeight - 1 - Y);
    // Walking the output and looking up its source sets each pixel once. For orientation 6 and a 4
    // x 3 image the output is 3 x 4: its pixel (0, 0) comes from (0, 2), the bottom left, and (2,
    // 3) from (3, 0), the top right.
    for (std::int32_t X = 0; X < outWidth; ++X) {
      // (x, y): where the upright pixel (X, Y), counted from the top left, lies in the decoded rows.
      std::int64_t x = X, y = Y;
      switch (orientation) {
        case 2:
          // The subtraction is unsigned; it can't wrap while picture has the upright size, as X
          // then stays below width.
          x = width - 1 - X;
          break;
        case 3:
          x = width - 1 - X;
          y = height - 1 - Y;
          break;
        case 4:
          y = height - 1 - Y;
          break;
        case 5:
          x = Y;
          y = X;
          break;
        case 6:
          x = Y;
          y = height - 1 - X;
          break;
        case 7:
          x = width - 1 - Y;
          y = height - 1 - X;
          break;
        case 8:
          x = width - 1 - Y;
          y = X;
          break;
        default:
          break;
      }
      std::memcpy(out + 3 * X, bgr + static_cast<std::size_t>(y) * stride + 3 * static_cast<std::size_t>(x), 3);
    }
  }
}

}  // namespace quelvane
