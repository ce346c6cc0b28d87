// Running the batch renderer, and other programs, as a script would.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace quelvane::test {

struct Outcome {
  int Status = -1;
  std::string Errors;
  std::string Output;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs program with args in dir; its standard output and error are kept.
inline Outcome RunProgram(const TempDir& dir, const std::string& program, const std::vector<std::string>& args) {
  std::string command = "cd " + Quote(dir.Path.string()) + " && " + Quote(program);
  for (const auto& a : args) command += " " + Quote(a);
  command += " 2>" + Quote(dir / "stderr.txt") + " >" + Quote(dir / "stdout.txt") + " </dev/null";
  const int raw = std::system(command.c_str());
  Outcome o;
  o.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.Errors = ReadFile(dir / "stderr.txt");
  o.Output = ReadFile(dir / "stdout.txt");
  std::filesystem::remove(dir / "stderr.txt");
  std::filesystem::remove(dir / "stdout.txt");
  return o;
}

inline Outcome RunTool(const TempDir& dir, const std::vector<std::string>& args) {
  return RunProgram(dir, QUELVANE_RENDER_TOOL, args);
}

inline const std::string Examples = QUELVANE_EXAMPLES;

// The bundled example's pictures, then more, then its project.
inline std::vector<std::string> ExampleArgs(std::vector<std::string> more) {
  std::vector<std::string> args = {"-s", Examples + "/start24.bmp", "-f", Examples + "/final24.bmp"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(Examples + "/faces.mrf");
  return args;
}

}  // namespace quelvane::test
