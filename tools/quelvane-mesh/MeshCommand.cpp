/*
 * Parses one of four subcommands and carries it out on a project mesh. Parse fills Options and has
 * to succeed before Run, which branches on the subcommand's name kept in Action. Run loads a
 * project, or for faces starts an empty one, changes it in memory and saves it only when that step
 * has succeeded. The check command reports and ends without saving. Errors go to the error stream
 * with exit status 1, results to standard output.
 */
#include "tools/quelvane-mesh/MeshCommand.h"

#include <iostream>
#include <memory>

#include "automesh/AutoMesh.h"
#include "cli/Arguments.h"
#include "imageio/PictureReader.h"
#include "project/BorderPoints.h"
#include "project/MeshCheck.h"
#include "project/MorphMesh.h"

namespace quelvane {
namespace {

constexpr int ExitOk = 0;
// Also the result of check when it finds turnovers, so a script can't tell that from a failure by
// the status alone.
constexpr int ExitFailed = 1;

}  // namespace

// When this returns false the caller should end with status, as ParseArguments left it, and not
// call Run.
bool TMeshCommand::Parse(int argc, char** argv, int& status) {
  CLI::App app{
      "Makes a project's points and triangles from two photos of faces, triangulates, adds border points "
      "and checks that no triangle turns over.",
      Name};
  AddVersionFlag(app);
  // Exactly one subcommand is required, so Action is set whenever Parse returns true.
  app.require_subcommand(1);
  app.footer(
      "Usage of each command:\n"
      "  quelvane-mesh faces START FINAL -o PROJECT.mrf [--frames N]   (--out; N from 1 to 42, default 30)\n"
      "  quelvane-mesh triangulate IN.mrf -o OUT.mrf\n"
      "  quelvane-mesh border IN.mrf -o OUT.mrf\n"
      "  quelvane-mesh check IN.mrf   (exit 1 when a triangle turns over)\n"
      "Run quelvane-mesh COMMAND --help for a command's options.\n");
  // The options below write straight into this member while parsing, so the values are still there
  // for Run.
  TMeshOptions& o = Options;
  CLI::App* faces = app.add_subcommand("faces", "find the face in each photo and make a project from its landmarks");
  faces->add_option("START", o.Start, "the Start picture (Windows bitmap, PNG, JPEG or WebP)")->required();
  faces->add_option("FINAL", o.Final, "the Final picture")->required();
  faces->add_option("-o,--out", o.Output, "the project file to write")->required();
  // Out-of-range counts are refused while parsing, which keeps Run's cast to 16 bits from changing
  // the value.
  faces->add_option("--frames", o.Frames, "the project's amount of frames (default 30)")
      ->check(WholeNumber(1, TMorphMesh::MaxFrames));
  CLI::App* triangulate =
      app.add_subcommand("triangulate", "replace the triangles by the Delaunay triangulation of the points");
  CLI::App* border = app.add_subcommand("border", "add still points at the picture's corners and edge midpoints");
  // The two commands can share the same fields, as only one of them is parsed in a run.
  for (CLI::App* sub : {triangulate, border}) {
    sub->add_option("IN.mrf", o.Input, "the project file to read")->required();
    sub->add_option("-o,--out", o.Output, "the project file to write")->required();
  }
  CLI::App* check = app.add_subcommand("check", "list the triangles that turn over between two frames (exit 1)");
  check->add_option("IN.mrf", o.Input, "the project file to read")->required();
  if (!ParseArguments(app, argc, argv, status)) return false;
  // The subcommand's name is the key Run compares with, so a renamed command must be renamed there
  // too. Run treats a name it doesn't compare as border.
  for (CLI::App* sub : {faces, triangulate, border, check})
    if (sub->parsed()) o.Action = sub->get_name();
  return true;
}

// Returns the exit status, so that Run can report and leave in one statement.
int TMeshCommand::Fail(const std::string& text) {
  std::cerr << Name << ": " << text << '\n';
  return ExitFailed;
}

int TMeshCommand::Run() {
  const TMeshOptions& o = Options;
  // Only faces uses the count from the command line. The other commands start from 30 and load
  // their project over it.
  std::unique_ptr<TMorphMesh> mesh =
      TMorphMesh::Create(nullptr, static_cast<std::int16_t>(o.Action == "faces" ? o.Frames : 30));
  if (!mesh) return Fail("not enough memory for the project");
  if (o.Action != "faces") {
    std::string why;
    if (!mesh->Load(o.Input, &why)) return Fail(o.Input + ": not a valid project file: " + why);
  }

  std::string summary;
  // Returns before the save at the end, so the project file is left untouched. The text is printed
  // whether or not there are turnovers.
  if (o.Action == "check") {
    const auto turnovers = FindTurnovers(*mesh);
    std::cout << TurnoversText(turnovers) << '\n';
    return turnovers.empty() ? ExitOk : ExitFailed;
  }
  if (o.Action == "faces") {
    // Both pictures are loaded before either is checked. If both are bad, the Start picture is the
    // one reported.
    TPictureLoad pictures[2] = {LoadPicture(o.Start), LoadPicture(o.Final)};
    const std::string* paths[2] = {&o.Start, &o.Final};
    for (int i = 0; i < 2; ++i) {
      // A file that can't be opened and one that isn't a picture get different messages. Past this
      // loop both Picture pointers are set, which the dereferences below rely on.
      if (!pictures[i].Opened) return Fail(*paths[i] + ": can't be opened");
      if (!pictures[i].Picture) return Fail(*paths[i] + ": not a picture: " + pictures[i].Reason);
    }
    const TAutoMeshResult r = FindFacePoints(*mesh, *pictures[0].Picture, *pictures[1].Picture);
    if (!r.Done) return Fail(r.Message);
    summary = r.Message;
  } else if (o.Action == "triangulate") {
    const TAutoMeshResult r = Triangulate(*mesh);
    if (!r.Done) return Fail(r.Message);
    summary = r.Message;
  } else {
    // What remains is border, as check has returned and the other two names are handled above.
    const TBorderResult r = AddBorderPoints(*mesh);
    if (!r.Done) return Fail(r.Reason);
    // One point gives "Added 1 border point", and 0 or 8 take the plural.
    summary = "Added " + std::to_string(r.Added) + " border point" + (r.Added == 1 ? "" : "s");
  }
  // A step that failed has already returned, so an existing output file isn't replaced by a
  // half-made project. The summary comes after the save, so success isn't reported for a file that
  // couldn't be written.
  if (!mesh->Save(o.Output)) return Fail(o.Output + ": can't be written");
  std::cout << summary << '\n';
  return ExitOk;
}

}  // namespace quelvane
