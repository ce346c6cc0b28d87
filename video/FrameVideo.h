// A video made from frame files already written: the desktop program's
// export of its last run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/Dib.h"

namespace quelvane {

// A frame file as the Targa writer writes it (uncompressed 24 bits, rows
// bottom first); null, with the reason, for any other file.
std::unique_ptr<TDib24> ReadTargaFrame(const std::string& path, std::string& reason);

// Writes the frames, in order (and back again with ping-pong), to a video of
// the format path's extension asks for, reading each file as the video needs
// it, once or, for a GIF, twice. progress(done, total) counts the frames
// handed to the encoder and is called before each and before the file is
// put in place, on the
// thread that runs the job; when it answers false the video is abandoned and
// no file is left. False, with the reason, when a frame can't be read or the
// video written.
struct TFramesToVideo {
  std::vector<std::string> Frames;
  std::string Video;
  int Fps = 10;
  bool PingPong = false;
  std::function<bool(int done, int total)> Progress;
};
bool WriteFramesToVideo(const TFramesToVideo& job, std::string& error, bool& cancelled);

}  // namespace quelvane
