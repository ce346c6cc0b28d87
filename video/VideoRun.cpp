/*
 * Walks one frame order once for each of the writer's passes with a single step counter: the step
 * modulo the order's length is the place in it, and a pass ends when that remainder returns to 0.
 */
#include "video/VideoRun.h"

namespace quelvane {

std::vector<int> VideoFrameOrder(int count, bool pingPong) {
  std::vector<int> order;
  for (int i = 0; i < count; ++i) order.push_back(i);
  // Four frames give 0 1 2 3 2 1: neither end is shown twice when the video loops.
  if (pingPong)
    for (int i = count - 2; i >= 1; --i) order.push_back(i);
  return order;
}

TVideoRun::TVideoRun(TVideoWriter& writer, int count, bool pingPong)
    : Writer(writer), Order(VideoFrameOrder(count, pingPong)), Passes(writer.Passes()), Count(count) {}

int TVideoRun::NextFrame() const { return AllGiven() ? -1 : Order[static_cast<std::size_t>(Step) % Order.size()]; }

bool TVideoRun::NeededAfterFirstShowing(int frame) const {
  if (frame < 0 || frame >= Count) return false;
  if (Passes > 1) return true;  // every frame comes again for the second pass
  return Order.size() > static_cast<std::size_t>(Count) && frame > 0 && frame < Count - 1;
}

bool TVideoRun::Give(const TDib& frame) {
  if (AllGiven() || !Writer.AddFrame(frame)) return false;
  ++Step;
  const bool passEnds = Step % static_cast<int>(Order.size()) == 0;
  // The last pass is left for the writer's Finish to end.
  return !passEnds || AllGiven() || Writer.EndPass();
}

}  // namespace quelvane
