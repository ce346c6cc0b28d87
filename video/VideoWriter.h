// Writing frames, in order, to a video file: H.264 in MP4, VP9 in WebM, or
// an animated GIF whose one palette is made from all its frames. The file
// appears complete at the end or not at all.
#pragma once

#include <memory>
#include <string>

#include "image/Dib.h"

namespace quelvane {

inline constexpr char MsgCantWriteVideo[] = "Can't write the video file";

enum class TVideoFormat { Unknown, Mp4, WebM, Gif };

// The format the file name's extension asks for (.mp4, .webm, .gif, in any case).
TVideoFormat VideoFormatOf(const std::string& path);

class TVideoWriter {
 public:
  TVideoWriter();
  TVideoWriter(const TVideoWriter&) = delete;
  TVideoWriter& operator=(const TVideoWriter&) = delete;
  ~TVideoWriter();  // an unfinished video is discarded

  // Starts a video of width × height frames at fps frames a second in a
  // temporary file beside path. MP4 pictures of odd sides are padded by
  // repeating the last column or row (H.264 in 4:2:0 needs even sides).
  bool Open(const std::string& path, int width, int height, int fps);
  // Adds a frame of the size given to Open.
  bool AddFrame(const TDib& picture);
  // Ends the video and puts it in place of path.
  bool Finish();
  // Why the last step failed.
  const std::string& Error() const { return Error_; }

 private:
  struct TState;
  bool Fail(const std::string& what, int code = 0);
  bool Encode(bool flush);
  bool Filter(bool flush);

  std::unique_ptr<TState> State;
  std::string Error_;
};

}  // namespace quelvane
