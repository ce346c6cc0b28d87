// Everything one run needs, whichever way it is drawn: the desktop
// program's timer, its rendered run on every core, or the batch renderer.
// Each program fills one in from its own settings and hands it down whole;
// a new run option is one field here plus the code that reads it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "image/Dib.h"
#include "image/PictureFile.h"
#include "platform/FolderLock.h"
#include "project/MorphMesh.h"
#include "render/Arithmetic.h"
#include "render/Modes.h"
#include "render/Timing.h"

namespace quelvane {

// The frame files a run could not write, gathered to be told once: how
// many, the message the first one gave ("Can't write Targa file") and why
// it failed. Written to from the thread that writes the files.
class TWriteFailures {
 public:
  void Add(const std::string& message, const std::string& reason);
  int Count() const;
  std::string Message() const;
  std::string FirstReason() const;
  void Clear();

 private:
  mutable std::mutex Lock;
  int Count_ = 0;
  std::string Message_, FirstReason_;
};

// Where and how the frame files are written: "%08d." and the extension, in
// the folder (the current directory when empty), through the format (Targa
// files when null; not owned, and holding no state it may be used from the
// thread that writes the files).
struct TFrameOutput {
  std::string Dir;
  std::string Extension = "tga";
  TPictureFile* Format = nullptr;
  bool Files = true;  // false: draw only (a video, or timing the drawing alone)
  // Where the frames that can't be written are told, when not each at once
  // in its own message (not owned; see WriteFrame).
  TWriteFailures* Failures = nullptr;
};

struct TRunRequest {
  // Not owned; they must outlive the run and stay unchanged while it lives.
  const TDib* Start = nullptr;
  const TDib* Final = nullptr;
  const TDib* Background = nullptr;  // none or empty: no background
  TMorphMesh* Mesh = nullptr;
  // Output frames, 0-based, both included: 0 ≤ From ≤ To ≤ M − 1, where M
  // is the timing's amount of frames (the project's N unless it says else).
  int From = 0;
  int To = 0;
  std::int16_t Kind = MODE_MORPH;                 // or MODE_WARP
  TArithmetic Arithmetic = TArithmetic::Precise;  // how pixels are mapped into the pictures
  TFrameOutput Output;
  int Threads = 0;  // for the runs drawn at once; 0: every core (RunThreads)
  // How many output frames the project's frames become and how their time
  // passes; the project's own frames by default. The timer-driven generator
  // takes only those.
  TTiming Timing;
  // Added to every frame's number in its file name: a leg of a sequence
  // numbers its frames on from the legs before it.
  int NumberOffset = 0;
};

// The request as StartGenerating(start, final, background, mesh, from, to,
// kind) names it, with the other fields as they come.
TRunRequest MakeRunRequest(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                           std::int16_t from, std::int16_t to, std::int16_t kind);

// A run that can't have the memory it needs at its start doesn't start:
// nothing is drawn, written or kept, and this is its reason. Memory that only
// makes a run faster (threads, the frame writer's spare pictures, the
// background's copy tables) is done without instead, for the same frames.
inline constexpr char MsgNoMemoryForRun[] = "Not enough memory to start the run";
// Tells the user so through the message sink; never throws (without memory
// even for the text, nothing is said).
void SayNoMemoryForRun();

// Why a run of the request can't start, or empty when it can: it needs a
// Start and a Final picture, a mesh, an amount of output frames that is the
// project's own or 2 .. 100000, a range inside them, a kind that draws and
// file numbers from 0 on. Static texts, so that telling never needs memory.
const char* Refusal(const TRunRequest& request);
bool Startable(const TRunRequest& request);

// M, the request's output frames.
int OutputFrames(const TRunRequest& request);

// Frames of two runs must not mix in one folder: a run that writes frame
// files holds its output folder locked from its start to its end. Every run
// takes the lock here, into lock; "" when the run may go on (also when the
// folder can't be opened: the frames' writes then say why), otherwise
// "another run is writing frames to DIR".
std::string ClaimOutput(const TFrameOutput& output, TFolderLock& lock);

// The threads a run asks for: requested, or every core for 0 (at least one).
// The one place that asks the system how many cores there are.
int RunThreads(int requested);

}  // namespace quelvane
