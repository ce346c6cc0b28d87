/*
 * Matches the order in which frames are drawn to the order in which the video wants them. Open
 * works out whether any frame is shown twice, Live passes on a frame when its turn has come, and
 * Finish reads back the rest. Run is set only between a good Open and the end or first failure, so
 * calls outside that span return false.
 */
#include "tools/quelvane-render/RunVideo.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "imageio/PictureReader.h"
#include "platform/SafeFile.h"
#include "render/FrameSteps.h"
#include "render/TargaFile.h"
#include "video/FrameVideo.h"

namespace quelvane {

// Copies of the frames the video needs again, as Targa files in a folder of
// their own beside the video, removed with it.
class TRunVideo::TKeptFrames {
 public:
  explicit TKeptFrames(const std::string& video) {
    std::filesystem::path folder = std::filesystem::path(video).parent_path();
    if (folder.empty()) folder = ".";
    // mkdtemp replaces the X's in place, so the name must be a writable string; Dir stays empty if
    // it fails.
    std::string name = (folder / (".quelvane-frames-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(name.data())) Dir = name;
  }
  ~TKeptFrames() {
    std::error_code ignored;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ignored);
  }
  bool Ready() const { return !Dir.empty(); }
  std::string Path(int frame) const { return Dir + "/" + std::to_string(frame) + ".tga"; }
  bool Keep(int frame, const TDib24& picture) const {
    TSafeFile file(Path(frame), TDurability::Unsynced);
    return file.Open() && TTargaFile::WriteTo(file, picture) && file.Commit();
  }

 private:
  std::string Dir;
};

// Defined here because destroying Kept needs the full TKeptFrames, which the header only declares.
TRunVideo::TRunVideo() = default;
TRunVideo::~TRunVideo() = default;

// Dropping Run makes later calls return false without replacing this first reason.
bool TRunVideo::Fail(const std::string& why) {
  Error_ = why;
  Run.reset();
  Kept.reset();
  return false;
}

bool TRunVideo::Open(const TSettings& settings) {
  Settings = settings;
  if (!Writer.Open(settings.Path, settings.Width, settings.Height, settings.Fps)) return Fail(Writer.Error());
  Run = std::make_unique<TVideoRun>(Writer, settings.Frames, settings.PingPong);
  bool again = false;
  // One frame needed again is enough to require copies, so the search stops at the first.
  for (int f = 0; f < settings.Frames && !again; ++f) again = Run->NeededAfterFirstShowing(f);
  if (again && !settings.FramesWritten) {
    Kept = std::make_unique<TKeptFrames>(settings.Path);
    if (!Kept->Ready()) return Fail("can't make a folder beside the video for the frames it needs again");
  }
  return true;
}

bool TRunVideo::Live(const TDib24& frame) {
  if (!Run) return false;
  const int index = Drawn++;
  if (Kept && Run->NeededAfterFirstShowing(index) && !Kept->Keep(index, frame))
    return Fail("can't keep frame " + std::to_string(Settings.First + index + 1) + " for the video's second look");
  // A frame whose turn hasn't come isn't given here; Finish reads it back.
  if (Run->Done() == index && Run->NextFrame() == index && !Run->Give(frame)) return Fail(Writer.Error());
  return true;
}

std::unique_ptr<TDib> TRunVideo::ReadBack(int frame) {
  std::string path, why;
  std::unique_ptr<TDib> picture;
  if (Kept) {
    path = Kept->Path(frame);
    picture = ReadTargaFrame(path, why);
  } else {
    path = FrameFileName(Settings.First + frame, Settings.FramesDir, Settings.FrameExtension);
    if (Settings.FrameExtension == "tga") {
      picture = ReadTargaFrame(path, why);
    } else {
      TPictureLoad load = LoadPicture(path);
      picture = std::move(load.Picture);
      why = load.Opened ? load.Reason : "can't open the frame file";
    }
  }
  // Fail is called here, so Finish just returns false.
  if (!picture) Fail(path + " can't be read back for the video: " + why);
  return picture;
}

bool TRunVideo::Finish() {
  if (!Run) return false;
  // A ping-pong of four frames has 0 1 2 3 given live, which leaves 2 and 1 to be read back.
  while (!Run->AllGiven()) {
    const auto picture = ReadBack(Run->NextFrame());
    if (!picture) return false;
    if (!Run->Give(*picture)) return Fail(Writer.Error());
  }
  if (!Writer.Finish()) return Fail(Writer.Error());
  Run.reset();
  Kept.reset();
  return true;
}

}  // namespace quelvane
