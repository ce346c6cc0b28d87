// Writing frames, in order, to a video file: H.264 in MP4, VP9 in WebM, or
// an animated GIF whose one palette is made from all its frames. The file
// appears complete at the end or not at all. The encoding is done by the
// video module, loaded when the first video is opened.
#pragma once

#include <memory>
#include <string>

#include "image/Dib.h"
#include "video/VideoFormat.h"

namespace quelvane {

inline constexpr char MsgCantWriteVideo[] = "Can't write the video file";

class IVideoEncoder;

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
  // How many times the frames pass: twice for a GIF, whose first pass only
  // makes the palette; once for the others.
  int Passes() const { return Passes_; }
  // Adds a frame of the size given to Open.
  bool AddFrame(const TDib& picture);
  // Ends the palette pass; the same frames follow again.
  bool EndPass();
  // Ends the video and puts it in place of path.
  bool Finish();
  // Why the last step failed.
  const std::string& Error() const { return Error_; }

 private:
  struct TState;
  bool Fail(const std::string& what);
  bool FailFromEncoder();

  std::unique_ptr<TState> State;
  int Passes_ = 1;
  std::string Error_;
};

}  // namespace quelvane
