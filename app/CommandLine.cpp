#include "app/CommandLine.h"

#include <iostream>

#include "app/MorphFrame.h"
#include "tools/cli/Arguments.h"

namespace quelvane {
namespace {
constexpr char ProgramName[] = "quelvane";
}  // namespace

bool ParseCommandLine(int argc, char** argv, TCommandLine& options, int& status) {
  CLI::App app{"Makes morphing and warping animations from still pictures.", ProgramName};
  AddVersionFlag(app);
  app.add_option("PROJECT.mrf", options.Project, "a project file to open at start-up");
  return ParseArguments(app, argc, argv, status);
}

void ApplyCommandLine(const TCommandLine& options, TMorphFrame& frame) {
  if (!options.Project.empty() && !frame.OpenProject(QString::fromStdString(options.Project)))
    std::cerr << ProgramName << ": " << options.Project << ": not a valid project file\n";
}

}  // namespace quelvane
