// The video writer's refusals: the file appears complete or not at all.
// (Whole videos are checked with ffprobe in the batch renderer's tests.)
#include "video/VideoWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Counts every entry, temporary files included. The folder has to exist, or directory_iterator
// throws.
std::size_t FilesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

TEST(VideoWriter, TellsTheFormatByTheExtension) {
  struct Case {
    const char* Name;
    TVideoFormat Format;
  };
  // Only the ending after the last dot counts, in either case. A dot in a folder's name doesn't
  // matter, and a bare "mp4" has no extension.
  for (const Case c :
       {Case{"a.mp4", TVideoFormat::Mp4}, Case{"dir.x/A.MP4", TVideoFormat::Mp4}, Case{"a.webm", TVideoFormat::WebM},
        Case{"a.gif", TVideoFormat::Gif}, Case{"a.gif.txt", TVideoFormat::Unknown}, Case{"mp4", TVideoFormat::Unknown},
        Case{"a.avi", TVideoFormat::Unknown}})
    EXPECT_EQ(VideoFormatOf(c.Name), c.Format) << c.Name;
}

// Covers each format, as all of them must clean up when the writer is destroyed without Finish.
TEST(VideoWriter, AnUnfinishedVideoLeavesNoFile) {
  for (const char* name : {"v.mp4", "v.webm", "v.gif"}) {
    TempDir dir;
    {
      TVideoWriter video;
      ASSERT_TRUE(video.Open(dir / name, 16, 16, 10)) << video.Error();
      TDib24 frame(16, 16);
      ASSERT_TRUE(video.AddFrame(frame)) << video.Error();
      EXPECT_EQ(FilesIn(dir.Path), 1u);  // the temporary file
    }
    EXPECT_EQ(FilesIn(dir.Path), 0u) << name;
  }
}

// A failed frame ends the whole video: later frames of the right size and Finish fail as well.
TEST(VideoWriter, AFrameOfAnotherSizeFailsTheVideo) {
  TempDir dir;
  TVideoWriter video;
  ASSERT_TRUE(video.Open(dir / "v.mp4", 16, 16, 10));
  TDib24 wrong(16, 18);
  EXPECT_FALSE(video.AddFrame(wrong));
  EXPECT_FALSE(video.Error().empty());
  TDib24 right(16, 16);
  EXPECT_FALSE(video.AddFrame(right));  // the video is gone
  EXPECT_FALSE(video.Finish());
  // The writer is still alive here, so the temporary file went when the frame failed, not in the
  // destructor.
  EXPECT_EQ(FilesIn(dir.Path), 0u);
}

TEST(VideoWriter, RefusesWhatItCantStart) {
  TempDir dir;
  // An ordinary file, used below as if it were a folder.
  test::WriteFile(dir / "file.txt", "x");
  struct Case {
    std::string Path;
    int Width, Height, Fps;
  };
  // In turn: an unknown extension, a path through a file, a missing folder, no width and no frame
  // rate. Each must also leave a reason in Error.
  for (const Case& c :
       {Case{dir / "v.avi", 16, 16, 10}, Case{dir / "file.txt/v.mp4", 16, 16, 10}, Case{dir / "no/v.gif", 16, 16, 10},
        Case{dir / "v.webm", 0, 16, 10}, Case{dir / "v.webm", 16, 16, 0}}) {
    TVideoWriter video;
    EXPECT_FALSE(video.Open(c.Path, c.Width, c.Height, c.Fps)) << c.Path;
    EXPECT_FALSE(video.Error().empty()) << c.Path;
  }
  // Just file.txt is left, so the refused starts left nothing behind.
  EXPECT_EQ(FilesIn(dir.Path), 1u);
}

TEST(VideoWriter, FinishesAVideoInPlaceOfAnOldFile) {
  TempDir dir;
  test::WriteFile(dir / "v.webm", "old");
  TVideoWriter video;
  // An odd width and height, which the WebM writer has to accept.
  ASSERT_TRUE(video.Open(dir / "v.webm", 17, 9, 5));
  TDib24 frame(17, 9);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(video.AddFrame(frame)) << video.Error();
  ASSERT_TRUE(video.Finish()) << video.Error();
  // One file means the new video took the old one's name and no temporary file stayed. The
  // signature below shows that it isn't the old text.
  EXPECT_EQ(FilesIn(dir.Path), 1u);
  // A WebM file starts with the EBML signature.
  EXPECT_EQ(test::ReadFile(dir / "v.webm").substr(0, 4), "\x1A\x45\xDF\xA3");
}

}  // namespace
}  // namespace quelvane
