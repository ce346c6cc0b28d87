// quelvane-render: renders a morph or warp project's frames without the GUI.
#include "render/SpanKernelVector.h"
#include "tools/quelvane-render/RenderCommand.h"

int main(int argc, char** argv) {
  quelvane::InstallVectorSpanKernel();
  quelvane::TRenderCommand command;
  int status = 0;
  if (!command.Parse(argc, argv, status)) return status;
  return command.Run();
}
