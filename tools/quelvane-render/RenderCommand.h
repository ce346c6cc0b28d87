// The batch renderer's command line and run: read the pictures and the
// project, render the frames, report what could not be used.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Units.h"
#include "render/Arithmetic.h"
#include "render/Modes.h"
#include "render/Timing.h"

namespace quelvane {

struct TRenderOptions {
  std::string Project;  // empty with Faces
  bool Faces = false;   // the mesh is made from the faces in the Start and Final pictures
  // With Faces: pictures to morph through, each into the next, instead of
  // the Start and Final pictures; empty: those two.
  std::vector<std::string> FacePictures;
  std::string Start;
  std::string Final;
  std::string Background;
  std::int16_t Kind = MODE_MORPH;  // --warp: MODE_WARP
  TArithmetic Arithmetic = TArithmetic::Precise;
  int From = 0;  // output frames counted from 1; 0: the first frame
  int To = 0;    // output frames counted from 1; 0: the last frame
  int Width = DEFAULT_OUTPUT_WIDTH;
  int Height = DEFAULT_OUTPUT_HEIGHT;
  std::string OutputDir;
  int Threads = 0;  // 0: every core
  bool Quiet = false;
  std::string Video;  // empty: no video
  int Fps = 10;
  bool PingPong = false;            // the video runs back from the last but one frame to the second
  bool NoFrames = false;            // no frame files
  std::string FrameFormat = "tga";  // tga, png or bmp
  int Frames = 0;                   // output frames of each leg; 0: the project's own N (with Faces, 30)
  TTimingCurve ShapeTiming;
  TTimingCurve ColourTiming;
  std::string Sequence;  // a sequence file of legs; empty: the one project
};

// Exit statuses.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // a file that can't be used, or a frame not written
// and ExitUsage (tools/cli/Arguments.h) for bad usage

struct TSequenceInputs;
struct TLegPlan;
struct TRunOutput;

class TRenderCommand {
 public:
  // The amount of frames --faces gives without --frames.
  static constexpr int DefaultFaceFrames = 30;
  static constexpr char Name[] = "quelvane-render";

  // Parses argv; on help or version prints it and sets status 0, on bad
  // usage prints the error and sets status 2. True when a run should follow.
  bool Parse(int argc, char** argv, int& status);
  int Run();

  TRenderOptions Options;

 private:
  // The project and its pictures as the one leg, or the sequence's legs;
  // ExitOk, or the status to end with once the reason is told.
  int ReadLegs(TSequenceInputs& legs);
  // The legs' output frames numbered straight through and the range asked
  // for; ExitOk, or the status to end with.
  int PlanFrames(const TSequenceInputs& legs, TLegPlan& plan);
  // The output folder, the picture the frames are drawn in, the video and
  // the folder's lock; ExitOk, or the status to end with.
  int PrepareOutput(const TLegPlan& plan, TRunOutput& out);
  // Draws and writes each leg's part of the range.
  int RenderLegs(const TSequenceInputs& legs, const TLegPlan& plan, TRunOutput& out);
  int Fail(const std::string& subject, const std::string& text, int status = ExitFailed);
  // What a message about leg's mesh names: its project, sequence or faces.
  std::string Subject(std::size_t leg) const;
  int Usage(const std::string& text);
};

// "320x200" into width and height, both 1 .. 32767.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace quelvane
