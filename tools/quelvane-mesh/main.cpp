// quelvane-mesh: makes and checks a project's mesh without the GUI.
#include "tools/quelvane-mesh/MeshCommand.h"

int main(int argc, char** argv) {
  quelvane::TMeshCommand command;
  int status = 0;
  if (!command.Parse(argc, argv, status)) return status;
  return command.Run();
}
