#include "render/FrameSteps.h"

#include <cstdio>

#include "render/TargaFile.h"

namespace quelvane {

bool ValidFrameRange(const TMorphMesh& mesh, std::int16_t from, std::int16_t to) {
  return from >= 0 && from <= to && to <= mesh.FrameCount() - 1;
}

const TDib* UsableBackground(const TDib* background) {
  return background && !background->IsEmpty() ? background : nullptr;
}

void CopyBackground(TDib& result, const TDib& background) { result.CopyResampled(background); }

std::string FrameFileName(std::int16_t frame, const std::string& dir, const std::string& extension) {
  char number[16];
  std::snprintf(number, sizeof number, "%08d.", frame);
  const std::string name = number + extension;
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool WriteFrame(const std::string& path, const TDib& picture, TPictureFile* format) {
  if (format) return format->Write(path, picture);
  return TTargaFile().Write(path, picture);
}

}  // namespace quelvane
