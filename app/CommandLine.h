// The desktop program's command line: what to open at start-up, or a
// request for the usage or the version, which needs no display.
#pragma once

#include <string>

namespace quelvane {

class TMorphFrame;

struct TCommandLine {
  std::string Project;  // a project file to open at start-up; empty: none
  // Pictures to open into the Start, Final and Background views; empty: none.
  std::string Start;
  std::string Final;
  std::string Background;
};

// Parses argv; on --help or --version prints it and sets status 0, on bad
// usage prints the error and sets status 2. True when the program should start.
bool ParseCommandLine(int argc, char** argv, TCommandLine& options, int& status);

// Carries out the command line on a frame that has just been set up. A project
// that can't be opened is refused as File/Open refuses it, with its message
// and a line on standard error; a picture that can't be read gives the message Open Picture
// gives and leaves its view as it was.
void ApplyCommandLine(const TCommandLine& options, TMorphFrame& frame);

}  // namespace quelvane
