/*
 * Checks a run's frame range, picks and scales its background, and names and writes its frame
 * files. The functions keep no state between calls. WriteFrame gets its path from FrameFileName
 * and turns running out of memory into a false result.
 */
#include "render/FrameSteps.h"

#include <cstdio>
#include <new>
#include <optional>

#include "platform/MessageSink.h"

#include "render/TargaFile.h"

namespace quelvane {

bool ValidFrameRange(const TMorphMesh& mesh, std::int16_t from, std::int16_t to) {
  return from >= 0 && from <= to && to <= mesh.FrameCount() - 1;
}

const TDib* UsableBackground(const TDib* background) {
  return background && !background->IsEmpty() ? background : nullptr;
}

void CopyBackground(TDib& result, const TDib& background) { result.CopyResampled(background); }

std::string FrameFileName(int frame, const std::string& dir, const std::string& extension) {
  // Room for the longest int: eleven characters with its sign, the dot and the terminator make
  // thirteen.
  char number[16];
  std::snprintf(number, sizeof number, "%08d.", frame);
  const std::string name = number + extension;
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool WriteFrame(int frame, const TFrameOutput& output, const TDib& picture) {
  TTargaFile targa;
  TPictureFile& format = output.Format ? *output.Format : targa;
  // Failures gathered for the run are held from the user here.
  std::optional<THeldMessages> held;
  if (output.Failures) held.emplace();
  bool written = false;
  std::string path;
  try {
    path = FrameFileName(frame, output.Dir, output.Extension);
    const TMessageSubject about(path);
    written = format.Write(path, picture);
  } catch (const std::bad_alloc&) {
    // The formats tell of their own failures; this is one before the file
    // was begun, in naming it.
    if (!output.Format) MessageBox(MsgCantWriteTarga);
  }
  if (!written && held) {
    std::string message = std::move(held->First);
    // Ends the holding before the failure is recorded; the message was moved out first because it
    // lives in held.
    held.reset();
    try {
      output.Failures->Add(message, format.Reason().empty() ? "not enough memory to write " + path : format.Reason());
    } catch (const std::bad_alloc&) {
      // Building the reason can itself run out of memory; the failure is then recorded without
      // one.
      output.Failures->Add(message, "");
    }
  }
  return written;
}

}  // namespace quelvane
