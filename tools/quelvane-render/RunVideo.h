// The batch renderer's video: started before any frame is drawn, so that one
// that can't be written stops the run at once; given the frames as they are
// drawn; then given what it needs again (the way back of a ping-pong, a GIF's
// second pass) read back from the frame files or, when none are written,
// from copies kept in a folder beside the video until it is done. Memory
// holds a frame or two whatever the run's length.
#pragma once

#include <memory>
#include <string>

#include "image/Dib.h"
#include "video/VideoRun.h"
#include "video/VideoWriter.h"

namespace quelvane {

class TRunVideo {
 public:
  struct TSettings {
    std::string Path;
    int Width = 0, Height = 0, Fps = 10;
    bool PingPong = false;
    int Frames = 0;             // in the run
    int First = 0;              // the run's first frame, 0-based, for the files' names
    bool FramesWritten = true;  // the run writes frame files, read back from here:
    std::string FramesDir;
    std::string FrameExtension = "tga";
  };

  TRunVideo();
  ~TRunVideo();  // an unfinished video and the kept copies go

  bool Open(const TSettings& settings);
  // Each frame of the run, in order, as it is drawn.
  bool Live(const TDib24& frame);
  // After the last frame is drawn: the rest of the video, and the file put in place.
  bool Finish();
  const std::string& Error() const { return Error_; }

 private:
  class TKeptFrames;
  bool Fail(const std::string& why);
  std::unique_ptr<TDib> ReadBack(int frame);

  TSettings Settings;
  TVideoWriter Writer;
  std::unique_ptr<TVideoRun> Run;
  std::unique_ptr<TKeptFrames> Kept;
  int Drawn = 0;
  std::string Error_;
};

}  // namespace quelvane
