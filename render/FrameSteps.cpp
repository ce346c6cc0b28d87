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

std::string FrameFileName(std::int16_t frame, const std::string& dir) {
  char name[80];
  std::snprintf(name, sizeof name, "%08d.tga", frame);
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool WriteFrame(const std::string& path, const TDib& picture) { return TTargaFile().Write(path, picture); }

}  // namespace quelvane
