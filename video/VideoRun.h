// The frames a video shows and the passes its format needs over them, so
// that a video of any length holds only the frame at hand: the batch
// renderer gives the frames as they are drawn and then reads back what the
// video needs again; the desktop program's export reads them all from files.
#pragma once

#include <vector>

#include "image/Dib.h"
#include "video/VideoWriter.h"

namespace quelvane {

// The frames of a run of count in the order the video shows them: 0 .. N − 1,
// then with ping-pong back again from N − 2 to 1 (2N − 2 frames for N ≥ 2).
std::vector<int> VideoFrameOrder(int count, bool pingPong);

class TVideoRun {
 public:
  // For a writer already open; it must outlive the run.
  TVideoRun(TVideoWriter& writer, int count, bool pingPong);

  // The frames handed to the writer in all, over every pass, and so far.
  int Steps() const { return static_cast<int>(Order.size()) * Passes; }
  int Done() const { return Step; }
  bool AllGiven() const { return Step == Steps(); }
  // The frame of the run the next step takes; -1 once all are given.
  int NextFrame() const;
  // Whether the frame is needed again after the run's frames have come
  // once in order: those must be kept (or drawn again) to be read back.
  bool NeededAfterFirstShowing(int frame) const;
  // Gives the writer the next step's frame, ending the palette pass after
  // its last; false, with the writer's reason, when it fails.
  bool Give(const TDib& frame);

 private:
  TVideoWriter& Writer;
  std::vector<int> Order;
  int Passes;
  int Count;
  int Step = 0;
};

}  // namespace quelvane
