#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/MorphFrame.h"

namespace quelvane {
namespace {
constexpr char ProgramName[] = "quelvane";
}  // namespace

bool ParseCommandLine(int argc, char** argv, TCommandLine& options, int& status) {
  CLI::App app{"Makes morphing and warping animations from still pictures.", ProgramName};
  app.set_version_flag("--version", std::string(ProgramName) + " " + QUELVANE_VERSION);
  app.add_option("PROJECT.mrf", options.Project, "a project file to open at start-up");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    status = app.exit(e);
    return false;
  } catch (const CLI::CallForVersion& e) {
    status = app.exit(e);
    return false;
  } catch (const CLI::ParseError& e) {
    std::cerr << ProgramName << ": " << e.what() << "\nRun with --help for more information.\n";
    status = 2;
    return false;
  }
  return true;
}

void ApplyCommandLine(const TCommandLine& options, TMorphFrame& frame) {
  if (!options.Project.empty() && !frame.OpenProject(QString::fromStdString(options.Project)))
    std::cerr << ProgramName << ": " << options.Project << ": not a valid project file\n";
}

}  // namespace quelvane
