// quelvane-mesh: makes and checks a project's mesh from the command line.
//   faces START FINAL -o PROJECT.mrf [--frames N]
//   triangulate IN.mrf -o OUT.mrf
//   border IN.mrf -o OUT.mrf
//   check IN.mrf
#pragma once

#include <string>

namespace quelvane {

struct TMeshOptions {
  std::string Action;  // faces, triangulate, border or check
  std::string Start;
  std::string Final;
  std::string Input;
  std::string Output;
  int Frames = 30;
};

class TMeshCommand {
 public:
  static constexpr char Name[] = "quelvane-mesh";

  // Parses argv; on help or version prints it and sets status 0, on bad
  // usage prints the error and sets status 2. True when a run should follow.
  bool Parse(int argc, char** argv, int& status);
  int Run();

  TMeshOptions Options;

 private:
  int Fail(const std::string& text);
};

}  // namespace quelvane
