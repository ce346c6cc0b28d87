/*
 * Loads a picture of any supported format and words the message for one that is refused. The first
 * bytes choose the path: bitmaps are read from the open file, while the other formats are read
 * whole into memory and handed to a decoder. LoadPicture gathers the outcome in a TPictureLoad and
 * shows nothing itself. PictureRefusal turns that into text, and TAnyPictureFile shows a message
 * box instead.
 */
#include "imageio/PictureReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>

#include "image/BmpFile.h"
#include "imageio/Decoders.h"
#include "platform/ByteSource.h"
#include "platform/MessageSink.h"

namespace quelvane {
namespace {

// WebP needs the most: RIFF, a 4-byte length and WEBP make 12 bytes.
constexpr std::size_t SignatureBytes = 12;
// Whole files are read into memory for the decoders; beyond this a file
// can't hold a picture this program keeps.
constexpr std::uint64_t MaxCompressedFile = std::uint64_t{1} << 32;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

TPictureFormat FormatOfFile(std::string_view head) {
  if (StartsWith(head, "BM")) return TPictureFormat::Bmp;
  if (StartsWith(head, "\x89PNG\r\n\x1a\n")) return TPictureFormat::Png;
  if (StartsWith(head, "\xFF\xD8\xFF")) return TPictureFormat::Jpeg;
  // The size test must come first, as substr throws when its start lies beyond the end. Bytes 4 to
  // 7 hold the length and are not compared.
  if (head.size() >= 12 && StartsWith(head, "RIFF") && head.substr(8, 4) == "WEBP") return TPictureFormat::WebP;
  return TPictureFormat::Unknown;
}

TPictureLoad LoadPicture(const std::string& path) {
  TPictureLoad load;
  TFileSource file(path);
  if (!file.IsOpen()) {
    load.Reason = file.Reason();
    return load;
  }
  load.Opened = true;
  char head[SignatureBytes] = {};
  const std::size_t got = file.Read(head, sizeof head);
  // Only the bytes really read are compared, so a very short file isn't matched against the zeros
  // in head.
  const TPictureFormat format = FormatOfFile(std::string_view(head, got));
  load.Format = format;
  if (format == TPictureFormat::Unknown) {
    load.Reason = "not a Windows bitmap, PNG, JPEG or WebP file";
    return load;
  }
  if (format == TPictureFormat::Bmp) {
    // Reading the signature moved the position, so the bitmap reader needs the file rewound.
    if (file.Seek(0)) load.Picture = TBmpFile::LoadDib(file, &load.MissingRows, &load.Reason);
    if (load.Picture && load.Picture->IsEmpty()) load.Picture.reset();
    // The count describes a picture that is kept. Clearing it also keeps the warning below from
    // using a null Picture.
    if (!load.Picture) load.MissingRows = 0;
    if (!load.Picture && load.Reason.empty())
      load.Reason = "not a Windows bitmap this program reads (40-byte header, 1, 4, 8 or 24 bits, uncompressed)";
    if (load.MissingRows > 0) load.Warning = ShortBitmapMessage(load.MissingRows, load.Picture->Height());
    return load;
  }

  const std::uint64_t length = file.Length();
  if (length > MaxCompressedFile) {
    load.Reason = "the file is too large";
    return load;
  }
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<std::size_t>(length)]);
  if (!bytes) {
    load.Reason = "not enough memory to read the file";
    return load;
  }
  const auto size = static_cast<std::size_t>(length);
  // A read that comes up short counts as a failure, so a decoder gets the full length or isn't
  // called.
  if (!file.Seek(0) || file.Read(bytes.get(), size) != size) {
    load.Reason = "the file could not be read";
    return load;
  }
  const std::string_view content(bytes.get(), size);
  TDecodeResult decoded = format == TPictureFormat::Png    ? DecodePng(content)
                          : format == TPictureFormat::Jpeg ? DecodeJpeg(content)
                                                           : DecodeWebP(content);
  load.Picture = std::move(decoded.Picture);
  load.Reason = std::move(decoded.Reason);
  if (load.Picture) load.Warning = std::move(decoded.Warning);
  return load;
}

std::string PictureRefusal(const std::string& path, const TPictureLoad& load) {
  const std::filesystem::path file(path);
  std::string extension = file.extension().string();
  // Lower case lets Start.JPG match .jpg. The unsigned char parameter matters because tolower is
  // undefined for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // An opened file is judged by content alone: an unknown one named x.png still gets the bitmap
  // wording. The name counts only when there was no content to look at.
  const bool picture = load.Opened
                           ? load.Format != TPictureFormat::Bmp && load.Format != TPictureFormat::Unknown
                           : extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".webp";
  std::string text = load.Opened ? (picture ? MsgCantCreatePicture : MsgCantCreateBitmap)
                                 : (picture ? MsgCantOpenPicture : MsgCantOpenBitmap);
  if (!load.Reason.empty()) text += "\n" + file.filename().string() + ": " + load.Reason;
  return text;
}

std::unique_ptr<TDib> TAnyPictureFile::Read(const std::string& path) { return Read(path, nullptr); }

// Both outputs are optional and are set before any refusal, so a caller never sees old values in
// them after a failure.
std::unique_ptr<TDib> TAnyPictureFile::Read(const std::string& path, std::int32_t* missingRows, std::string* warning) {
  TPictureLoad load = LoadPicture(path);
  if (missingRows) *missingRows = load.MissingRows;
  if (warning) *warning = load.Warning;
  if (!load.Opened) {
    MessageBox(MsgCantOpenBitmap);
    return nullptr;
  }
  if (!load.Picture) MessageBox(MsgCantCreateBitmap);
  // Picture is a member of load, not a local of its own, so it must be moved out explicitly.
  return std::move(load.Picture);
}

}  // namespace quelvane
