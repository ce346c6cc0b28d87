/*
 * Converts between bitmap files and the in-memory picture, which is one block holding header,
 * colour table and rows back to back. LoadDib validates the header fields before it computes sizes
 * from them, allocates the zeroed block, fills it from the file and hands it to AdoptDib. WriteTo
 * sends the same layout out behind a fresh file header, so a gap between table and rows in a
 * loaded file is not kept. Read and Write wrap these two for paths and supply the messages for the
 * user.
 */
#include "image/BmpFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/MessageSink.h"

namespace quelvane {
namespace {

constexpr std::uint16_t BitmapSignature = 0x4D42;  // "BM"
constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t BfTypeOffset = 0;
constexpr std::size_t BfSizeOffset = 2;
constexpr std::size_t BfOffBitsOffset = 10;

std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::string ShortBitmapMessage(std::int32_t missingRows, std::int32_t rows) {
  return "The bitmap file is short: " + std::to_string(missingRows) + " of its " + std::to_string(rows) +
         " rows are missing and were filled with zeros.";
}

std::unique_ptr<TDib> TBmpFile::LoadDib(TByteSource& file, std::int32_t* missingRows, std::string* reason) {
  if (missingRows) *missingRows = 0;
  // Stores the explanation if the caller asked for one. The checks that return nullptr directly,
  // such as those on the signature and depth, leave reason untouched, so a null result can come
  // with no reason.
  auto refuse = [reason](std::string why) -> std::unique_ptr<TDib> {
    if (reason) *reason = std::move(why);
    return nullptr;
  };
  std::uint8_t fileHeader[FileHeaderSize];
  if (file.Read(fileHeader, FileHeaderSize) != FileHeaderSize) return nullptr;
  if (Get16(fileHeader + BfTypeOffset) != BitmapSignature) return nullptr;
  const std::uint32_t offBits = Get32(fileHeader + BfOffBitsOffset);

  // The header's own size field is read first, so that other header kinds are turned away before
  // their bytes are taken as this struct. The seek then goes back to offset 14 because the struct
  // includes that field.
  std::uint8_t sizeField[4];
  if (file.Read(sizeField, 4) != 4 || Get32(sizeField) != BitmapInfoHeaderSize) return nullptr;

  TBitmapInfoHeader header{};
  if (!file.Seek(FileHeaderSize) || file.Read(&header, sizeof header) != sizeof header) return nullptr;
  if (header.biPlanes != 1) return nullptr;
  const int bits = header.biBitCount;
  // This has to precede the shifts by bits below, which rely on a small depth.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return nullptr;
  if (header.biCompression != BI_RGB) return nullptr;
  std::uint32_t colours = 0;
  if (header.biClrUsed == 0) {
    colours = bits == 24 ? 0 : 1u << bits;
  } else {
    // A 24-bit picture needs no colour table but may carry one of up to 256 entries; a 4-bit one
    // may have at most 16.
    const std::uint32_t limit = bits == 24 ? 256 : std::min<std::uint32_t>(1u << bits, 256);
    if (header.biClrUsed > limit) return nullptr;
    colours = header.biClrUsed;
  }
  // The picture store addresses pixels with 16-bit signed numbers: a larger
  // side would be taken at its low 16 bits, another picture altogether.
  // Pictures with no rows or columns, or stored top-down, are not ours.
  const std::int32_t fullWidth = header.biWidth, fullHeight = header.biHeight;
  if (fullWidth <= 0) return refuse("the picture's width, " + std::to_string(fullWidth) + ", is not positive");
  if (fullHeight == 0) return refuse("the picture's height is 0: it has no rows");
  if (fullHeight < 0)
    return refuse("the picture's height, " + std::to_string(fullHeight) +
                  ", is negative: rows stored top-down are not read");
  if (fullWidth > MaxBitmapSide || fullHeight > MaxBitmapSide)
    return refuse("the picture is " + std::to_string(fullWidth) + " x " + std::to_string(fullHeight) +
                  " pixels; at most " + std::to_string(MaxBitmapSide) + " are read each way");
  const auto width = static_cast<std::int16_t>(fullWidth);
  const auto height = static_cast<std::int16_t>(fullHeight);

  const std::uint64_t length = file.Length();
  // Once offBits is known to be within the file, length - offBits below cannot wrap around. An
  // offset equal to the length passes and leaves zero bytes of rows.
  if (offBits > length)
    return refuse("the pixel rows would begin at byte " + std::to_string(offBits) + ", past the end of the file (" +
                  std::to_string(length) + " bytes)");
  // Counts the header as well as the table: 8 bits with biClrUsed 0 gives 40 + 4 * 256 = 1064,
  // which is also where the rows start in the block.
  const std::size_t tableBytes = BitmapInfoHeaderSize + 4 * std::size_t{colours};
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(RowBytesFor(width, bits));
  // With 32-byte rows and a height of 5 this is 160. If the file holds 100 of those bytes, 60 are
  // missing, and missingRows becomes (60 + 31) / 32 = 2.
  const std::uint64_t rowArea = rowBytes * static_cast<std::uint64_t>(height);
  // Only the rows are read: bytes after them (a file padded to gigabytes)
  // are not the picture's. A short file still gets every row, zero-filled,
  // so nothing reads past the block; but a header may not make a few bytes
  // cost gigabytes.
  const std::uint64_t pixelBytes = std::min(length - offBits, rowArea);
  if (rowArea - pixelBytes > MaxMissingPixelBytes)
    return refuse("the file ends after " + std::to_string(pixelBytes) + " of the " + std::to_string(rowArea) +
                  " bytes of its rows; at most 1 MiB may be missing");
  const std::uint64_t size = tableBytes + rowArea;
  if (size > SIZE_MAX / 2) return refuse("there is not enough memory for the picture");

  TDibBlock block;
  // The trailing parentheses zero the block, which is what gives missing rows their zeros; nothrow
  // turns a failed allocation into a refusal instead of an exception.
  block.Data.reset(new (std::nothrow) std::byte[static_cast<std::size_t>(size)]());
  if (!block.Data) return refuse("there is not enough memory for the picture");
  block.Size = static_cast<std::size_t>(size);
  // Starts the lifetime of a header object in the raw bytes; the read below then overwrites it
  // with the file's values.
  new (block.Data.get()) TBitmapInfoHeader{};
  if (!file.Seek(FileHeaderSize)) return nullptr;
  // Header and table are adjacent in the file as in the block, so one read fetches both. The rows
  // need their own seek, as offBits may point beyond the table's end.
  file.Read(block.Data.get(), tableBytes);
  if (!file.Seek(offBits)) return nullptr;
  file.Read(block.Data.get() + tableBytes, static_cast<std::size_t>(pixelBytes));
  // Rows are stored bottom-up, so the missing ones are the top rows, each
  // partly filled one counting whole.
  if (missingRows && rowArea > pixelBytes)
    *missingRows = static_cast<std::int32_t>((rowArea - pixelBytes + rowBytes - 1) / rowBytes);
  std::unique_ptr<TDib> dib = AdoptDib(std::move(block));
  if (!dib) return refuse("there is not enough memory for the picture");
  return dib;
}

// Opening the file needs memory too; without it there is no picture.
std::unique_ptr<TDib> TBmpFile::Read(const std::string& path) try {
  TFileSource file(path);
  if (!file.IsOpen()) {
    MessageBox(MsgCantOpenBitmap);
    return nullptr;
  }
  // Asks for neither the missing rows nor a reason, so every refusal ends in the same general
  // message.
  std::unique_ptr<TDib> dib = LoadDib(file);
  // A picture that came out empty is of no use to any caller.
  if (!dib || dib->IsEmpty()) {
    MessageBox(MsgCantCreateBitmap);
    return nullptr;
  }
  return dib;
} catch (const std::bad_alloc&) {
  MessageBox(MsgCantCreateBitmap);
  return nullptr;
}

bool TBmpFile::WriteTo(TByteSink& out, const TDib& picture) {
  if (picture.IsEmpty()) return false;
  const std::size_t table = 4 * static_cast<std::size_t>(ColourTableEntries(*picture.Info));
  const std::size_t image = static_cast<std::size_t>(picture.RowBytes) * picture.Height();
  // For an 8-bit picture with a full table this is 14 + 40 + 1024 = 1078.
  const std::size_t offBits = FileHeaderSize + BitmapInfoHeaderSize + table;
  // The bytes after the signature start as zero, so the reserved fields between size and offset
  // need no store of their own.
  std::uint8_t fileHeader[FileHeaderSize] = {'B', 'M'};
  Put32(fileHeader + BfSizeOffset, static_cast<std::uint32_t>(offBits + image));
  Put32(fileHeader + BfOffBitsOffset, static_cast<std::uint32_t>(offBits));
  const auto* block = reinterpret_cast<const std::uint8_t*>(picture.Info);
  // The colour table directly follows the header in memory, so one write covers both. The chain
  // stops at the first write that fails.
  return out.Write(fileHeader, FileHeaderSize) && out.Write(block, BitmapInfoHeaderSize + table) &&
         out.Write(picture.Bits, image);
}

bool TBmpFile::Write(const std::string& path, const TDib& picture) {
  return WriteFile(
      path, [&](TByteSink& out) { return WriteTo(out, picture); }, MsgCantWriteBitmap, TDurability::Synced);
}

}  // namespace quelvane
