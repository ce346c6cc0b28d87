/*
 * Turns the program's arguments into a TCommandLine, then carries it out on the main frame: the
 * project first, the pictures after it. A failure to open one item does not keep the next from
 * being tried.
 */
#include "app/CommandLine.h"

#include <iostream>
#include <utility>

#include "app/FrameView.h"
#include "app/MorphFrame.h"
#include "cli/Arguments.h"

namespace quelvane {
namespace {
constexpr char ProgramName[] = "quelvane";
}  // namespace

bool ParseCommandLine(int argc, char** argv, TCommandLine& options, int& status) {
  CLI::App app{"Makes morphing and warping animations from still pictures.", ProgramName};
  AddVersionFlag(app);
  // The parser writes into options through these references. An argument that is not given leaves
  // its string as the caller passed it, and ApplyCommandLine skips empty ones.
  app.add_option("PROJECT.mrf", options.Project, "a project file to open at start-up");
  app.add_option("--start", options.Start, "a picture to open into the Start view")->type_name("FILE");
  app.add_option("--final", options.Final, "a picture to open into the Final view")->type_name("FILE");
  app.add_option("--background", options.Background, "a picture to open into the Background view")->type_name("FILE");
  return ParseArguments(app, argc, argv, status);
}

void ApplyCommandLine(const TCommandLine& options, TMorphFrame& frame) {
  // Standard error says what the box said, for whoever started the program.
  std::string told;
  // Clearing told after each report keeps one item's message from being printed again for the
  // next, since they all share the string.
  const auto tell = [&told] {
    if (!told.empty()) std::cerr << ProgramName << ": " << told << '\n';
    told.clear();
  };
  if (!options.Project.empty()) {
    frame.OpenProjectSayingWhy(QString::fromStdString(options.Project), &told);
    tell();
  }
  const std::pair<const std::string*, TFrameView*> pictures[] = {{&options.Start, frame.StartView},
                                                                 {&options.Final, frame.FinalView},
                                                                 {&options.Background, frame.BackgroundView}};
  for (const auto& [path, view] : pictures) {
    if (path->empty()) continue;
    view->LoadPicture(QString::fromStdString(*path), &told);
    tell();
  }
}

}  // namespace quelvane
