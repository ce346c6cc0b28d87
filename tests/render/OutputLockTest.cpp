// Frames of two runs never mix in one folder: whichever way a run is drawn,
// it doesn't start while another run holds its output folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/FolderLock.h"
#include "render/BackgroundRender.h"
#include "render/BatchRenderer.h"
#include "render/FrameGenerator.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/QuietHost.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;
using test::TempDir;

// Counts every directory entry, whatever its name, so the zero expected while the folder is locked
// also requires that the lock itself adds no entry there.
std::size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(OutputLock, NoRunStartsIntoAFolderAnotherRunIsWritingTo) {
  MeshBuilder b(3);
  b.Random(8, 6, 3);
  auto start = Gradient(40, 30, 1);
  auto final = Gradient(40, 30, 2);
  TempDir dir;
  TRunRequest request;
  // The request holds raw pointers, so both pictures and the mesh builder must outlive every run
  // made from it.
  request.Start = start.get();
  request.Final = final.get();
  request.Mesh = b.Mesh.get();
  request.From = 0;
  // The range includes both ends: frames 0, 1 and 2 give the three files counted below.
  request.To = 2;
  request.Output.Dir = dir.Path.string();
  request.Threads = 2;
  const std::string refusal = "another run is writing frames to " + dir.Path.string();

  // Each way a run starts; true when it started and wrote its three frames.
  struct Starter {
    const char* What;
    // The timer's and the desktop's starters write to said only when a message was collected, so
    // callers pass in an empty string.
    std::function<bool(const TRunRequest&, std::string& said)> Run;
  };
  const Starter starters[] = {
      {"the timer's run",
       [](const TRunRequest& r, std::string& said) {
         test::QuietHost host(32, 24);
         TFrameGenerator generator(host);
         test::CollectingSink sink;
         // Returns only whether the run started; its frames are checked by the file count in the
         // loop over the starters.
         const bool started = generator.StartGenerating(r);
         while (generator.Running()) generator.WMTimer();
         if (!sink.Texts.empty()) said = sink.Texts.front();
         return started;
       }},
      {"the desktop's rendered run",
       [](const TRunRequest& r, std::string& said) {
         TDib24 picture(32, 24), shown(32, 24);
         TBackgroundRender run;
         std::atomic<bool> finished{false};
         run.Finished = [&] { finished = true; };
         test::CollectingSink sink;
         // A refused start skips the loop below, which would otherwise depend on Finished being
         // called.
         const bool started = run.Start(r, picture);
         // Frames are taken as the window takes them, until the run ends.
         for (int frame = 0; started && (!finished.load() || run.TakeFrame(shown, frame));)
           if (!run.TakeFrame(shown, frame)) std::this_thread::yield();
         // Waiting comes before the outcome is read and before the locals go: the Finished
         // callback refers to the flag on this stack frame.
         run.Wait();
         if (!sink.Texts.empty()) said = sink.Texts.front();
         return started && run.Outcome().FramesWritten == 3;
       }},
      {"the batch renderer's run",
       [](const TRunRequest& r, std::string& said) {
         TDib24 picture(32, 24);
         const TBatchResult result = RenderFrames(r, picture);
         said = result.Refusal;
         return result.Started && result.FramesWritten == 3;
       }},
  };
  for (const Starter& s : starters) {
    // The previous starter left three frames here, which would break the check for zero files.
    // Clearing happens before the lock is taken, so the locked folder is the one the run sees.
    std::filesystem::remove_all(dir.Path);
    std::filesystem::create_directory(dir.Path);
    {
      // Lives only to the end of this block; leaving it frees the folder, so the same request must
      // succeed right after.
      TFolderLock other;  // another run's
      ASSERT_EQ(other.Lock(dir.Path), TFolderLock::TResult::Locked);
      std::string said;
      EXPECT_FALSE(s.Run(request, said)) << s.What;
      EXPECT_EQ(said, refusal) << s.What;
      EXPECT_EQ(FilesIn(dir.Path), 0u) << s.What;
    }
    std::string said;
    EXPECT_TRUE(s.Run(request, said)) << s.What;
    EXPECT_EQ(said, "") << s.What;
    EXPECT_EQ(FilesIn(dir.Path), 3u) << s.What;
    // The run let the folder go when it ended.
    TFolderLock after;
    EXPECT_EQ(after.Lock(dir.Path), TFolderLock::TResult::Locked) << s.What;
  }
}

}  // namespace
}  // namespace quelvane
