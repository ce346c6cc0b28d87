/*
 * Checks what TDib::Draw asks of a display surface. A recording surface writes its requests as
 * text into one shared log, which the tests compare with the expected calls. By default the whole
 * picture is stretched once into a bitmap of the display size through a memory surface, and paints
 * copy their part from there; with prestretching disabled, the paint rectangle is stretched
 * straight from the picture. The last two tests cover dithering on 8-bit surfaces and
 * StretchToRgb32.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/Dib.h"
#include "tests/support/BitmapBytes.h"

namespace quelvane {
namespace {

class FakeBitmap : public TDeviceBitmap {
 public:
  FakeBitmap(int w, int h) : W(w), H(h) {}
  int W, H;
};

// Records what the display asks of the surface.
class RecordingSurface : public TDisplaySurface {
 public:
  // A memory surface made from this one gets the same log pointer, so the order of calls across
  // both stays visible. The log is not owned and must outlive them.
  explicit RecordingSurface(int bits, std::vector<std::string>* log, bool canCreate = true)
      : Bits(bits), Log(log), CanCreate(canCreate) {}
  int BitsPixel() const override { return Bits; }
  std::unique_ptr<TDisplaySurface> CreateCompatible() override {
    if (NoMemorySurface) return nullptr;
    auto s = std::make_unique<RecordingSurface>(Bits, Log, CanCreate);
    s->Name = "memory";
    return s;
  }
  std::unique_ptr<TDeviceBitmap> CreateBitmap(int w, int h) override {
    // Logged before the refusal, so a failed attempt can be seen too.
    Log->push_back("create " + std::to_string(w) + "x" + std::to_string(h));
    if (!CanCreate) return nullptr;
    return std::make_unique<FakeBitmap>(w, h);
  }
  TDeviceBitmap* SelectBitmap(TDeviceBitmap* b) override {
    TDeviceBitmap* old = Selected;
    Selected = b;
    return old;
  }
  void BitBlt(int x, int y, int w, int h, TDisplaySurface&, int sx, int sy) override {
    Log->push_back(Name + " blt " + Span({x, y, w, h}) + " from " + std::to_string(sx) + "," + std::to_string(sy));
  }
  void StretchDIBits(const TSpanRect& dst, const TSpanRect& src, const TDib&) override {
    Log->push_back(Name + " stretch " + Span(dst) + " <- " + Span(src));
  }
  // Counted, not logged: a dithered draw leaves the log empty.
  void SetPixelIndex(int, int, std::uint8_t) override { ++Pixels; }
  static std::string Span(const TSpanRect& r) {
    return "(" + std::to_string(r.X) + "," + std::to_string(r.Y) + "," + std::to_string(r.W) + "," +
           std::to_string(r.H) + ")";
  }
  int Bits;
  std::vector<std::string>* Log;
  bool CanCreate;
  bool NoMemorySurface = false;
  std::string Name = "window";
  TDeviceBitmap* Selected = nullptr;
  int Pixels = 0;
};

class Display : public ::testing::Test {
 protected:
  std::vector<std::string> Log;
  RecordingSurface Window{24, &Log};
  TDib24 Dib{100, 50};
};

// The paint rectangle is left, top, right, bottom, counted from the top, while picture rows count
// from the bottom. At twice the size, (10,20)-(30,40) covers picture columns 5 to 15 and rows 10
// to 20 from the top, so the source starts at row 50 - 20 = 30.
TEST_F(Display, StraightRenderingConvertsThePaintRectangleIntoPictureRows) {
  Dib.DisablePrestretch();
  Dib.Draw(Window, {10, 20, 30, 40}, 200, 100);
  EXPECT_EQ(Log, std::vector<std::string>{"window stretch (10,20,20,20) <- (5,30,10,10)"});
  EXPECT_EQ(Dib.StretchedBitmap, nullptr);
  Dib.Draw(Window, {0, 0, 100, 50}, 100, 50);  // at its own size: one to one
  EXPECT_EQ(Log.back(), "window stretch (0,0,100,50) <- (0,0,100,50)");
}

TEST_F(Display, TheFirstPaintBuildsTheWholeBitmapAndLaterOnesCopy) {
  Dib.Draw(Window, {10, 20, 30, 40}, 200, 100);
  EXPECT_EQ(Log, (std::vector<std::string>{"create 200x100", "memory stretch (0,0,200,100) <- (0,0,100,50)",
                                           "window blt (10,20,20,20) from 10,20"}));
  Log.clear();
  Dib.Draw(Window, {0, 0, 5, 5}, 200, 100);
  EXPECT_EQ(Log, std::vector<std::string>{"window blt (0,0,5,5) from 0,0"});
}

// The next paint may cover only part of what changed; the rest of the
// window would never see the new pixels.
TEST_F(Display, ChangedPixelsRenderTheWholeBitmapAgain) {
  Dib.Draw(Window, {0, 0, 200, 100}, 200, 100);
  Dib.WritePixel(0, 0, TRgb{1, 1, 1});
  Log.clear();
  Dib.Draw(Window, {10, 20, 30, 40}, 200, 100);
  // No "create" here: the display size is the same, so the bitmap is kept and only its contents
  // are redrawn.
  EXPECT_EQ(Log, (std::vector<std::string>{"memory stretch (0,0,200,100) <- (0,0,100,50)",
                                           "window blt (10,20,20,20) from 10,20"}));
  EXPECT_EQ(Dib.BitsChanged, 0);
  Log.clear();
  Dib.Draw(Window, {0, 0, 5, 5}, 200, 100);
  EXPECT_EQ(Log, std::vector<std::string>{"window blt (0,0,5,5) from 0,0"});
}

TEST_F(Display, ANewDisplaySizeRebuildsTheWholeBitmap) {
  Dib.Draw(Window, {0, 0, 200, 100}, 200, 100);
  Log.clear();
  Dib.Draw(Window, {0, 0, 4, 4}, 300, 150);
  EXPECT_EQ(Log, (std::vector<std::string>{"create 300x150", "memory stretch (0,0,300,150) <- (0,0,100,50)",
                                           "window blt (0,0,4,4) from 0,0"}));
  EXPECT_EQ(Dib.StretchedWidth, 300);
}

// A failed creation is not remembered: the second paint asks again, then stretches just its own
// part straight to the window.
TEST_F(Display, WithoutABitmapItRendersStraightAndTriesAgainNextTime) {
  RecordingSurface window(24, &Log, false);
  Dib.Draw(window, {0, 0, 10, 10}, 100, 50);
  Dib.Draw(window, {0, 0, 10, 10}, 100, 50);
  EXPECT_EQ(Log, (std::vector<std::string>{"create 100x50", "window stretch (0,0,10,10) <- (0,40,10,10)",
                                           "create 100x50", "window stretch (0,0,10,10) <- (0,40,10,10)"}));
}

// The first paint builds the bitmap; the second has no surface to copy it from and draws nothing,
// without falling back to straight rendering.
TEST_F(Display, NoMemorySurfaceMeansNothingIsCopied) {
  Dib.Draw(Window, {0, 0, 10, 10}, 100, 50);
  Window.NoMemorySurface = true;
  Log.clear();
  Dib.Draw(Window, {0, 0, 10, 10}, 100, 50);
  EXPECT_TRUE(Log.empty());
}

// The rectangle is clipped to the display, leaving 10 x 10 pixels at (90,40); they end at the
// display's lower edge, so the source starts at row 50 - 50 = 0. A rectangle wholly outside, or a
// display width of 0, asks nothing of the surface.
TEST_F(Display, PaintOutsideThePictureIsNotDrawn) {
  Dib.DisablePrestretch();
  Dib.Draw(Window, {90, 40, 150, 80}, 100, 50);
  EXPECT_EQ(Log, std::vector<std::string>{"window stretch (90,40,10,10) <- (90,0,10,10)"});
  Log.clear();
  Dib.Draw(Window, {120, 60, 150, 80}, 100, 50);
  Dib.Draw(Window, {0, 0, 10, 10}, 0, 50);
  EXPECT_TRUE(Log.empty());
}

TEST(DisplayDepth, OnlyTwentyFourBitsOnAnEightBitSurfaceAreDithered) {
  std::vector<std::string> log;
  RecordingSurface eight(8, &log), deep(24, &log), sixteen(16, &log);
  TDib24 rgb(4, 3);
  rgb.DisablePrestretch();
  rgb.Draw(eight, {0, 0, 8, 6}, 8, 6);
  EXPECT_EQ(eight.Pixels, 48);
  EXPECT_TRUE(log.empty());
  rgb.Draw(deep, {0, 0, 8, 6}, 8, 6);
  rgb.Draw(sixteen, {0, 0, 8, 6}, 8, 6);
  EXPECT_EQ(log.size(), 2u);
  TDib indexed(4, 3, 8);
  indexed.DisablePrestretch();
  indexed.Draw(eight, {0, 0, 8, 6}, 8, 6);
  // Unchanged: the 8-bit picture went through StretchDIBits, the log's third entry.
  EXPECT_EQ(eight.Pixels, 48);
  EXPECT_EQ(log.size(), 3u);
}

TEST(StretchToRgb32, DropsAndRepeatsRowsAndColumnsTopRowFirst) {
  TDib24 dib(2, 2);
  dib.WritePixel(0, 1, TRgb{0, 0, 255});  // top-left red
  dib.WritePixel(1, 0, TRgb{255, 0, 0});  // bottom-right blue
  std::uint32_t out[4 * 4] = {};
  StretchToRgb32(dib, {0, 0, 2, 2}, 4, 4, out, 4);
  // Each pixel becomes a 2 x 2 block, so the red one covers output rows 0 and 1, columns 0 and 1.
  EXPECT_EQ(out[0], 0xFF0000u);
  EXPECT_EQ(out[1 * 4 + 1], 0xFF0000u);
  EXPECT_EQ(out[2], 0u);
  EXPECT_EQ(out[3 * 4 + 3], 0x0000FFu);
  std::uint32_t one = 7;
  StretchToRgb32(dib, {1, 0, 1, 1}, 1, 1, &one, 1);  // the bottom-right pixel alone
  EXPECT_EQ(one, 0x0000FFu);
}

}  // namespace
}  // namespace quelvane
