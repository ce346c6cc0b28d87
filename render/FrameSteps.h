// What every frame of a run does, whether the desktop program's generator
// runs it tick by tick or the batch renderer in bands: the one place for
// each of these rules.
#pragma once

#include <cstdint>
#include <string>

#include "image/Dib.h"
#include "image/PictureFile.h"
#include "project/MorphMesh.h"
#include "render/RunRequest.h"

namespace quelvane {

// Whether 0 ≤ from ≤ to ≤ N − 1 for the project's N frames.
bool ValidFrameRange(const TMorphMesh& mesh, std::int16_t from, std::int16_t to);

// The background a run copies in at the start of every frame: none for a
// missing or empty picture.
const TDib* UsableBackground(const TDib* background);

// Copies the background, scaled to the Result picture, into the Result
// picture (in parts: TResampledCopy).
void CopyBackground(TDib& result, const TDib& background);

// "%08d.tga" (or another extension), in dir when one is given.
std::string FrameFileName(int frame, const std::string& dir = "", const std::string& extension = "tga");

// Names frame's file as output says and writes the picture there through
// its format (Targa files when null), the file's path the subject of its
// messages: the one place every run writes its frames. False when it could
// not be written completely, also for lack of memory; the user is told why
// ("Can't write Targa file") and no part of the file is left; output is
// read only before that message. With output.Failures the message is not
// shown but gathered there with the reason. Never throws.
bool WriteFrame(int frame, const TFrameOutput& output, const TDib& picture);

}  // namespace quelvane
