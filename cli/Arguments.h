// What both programs' command lines share: the version they print and how a
// parse ends in help, version or a usage error.
#pragma once

#include <CLI/CLI.hpp>

#include <limits>

namespace quelvane {

constexpr int ExitUsage = 2;  // the exit status for bad usage

// --version prints the app's name and the project's version.
void AddVersionFlag(CLI::App& app);

// A whole number from min to max, for an option's check: refused as
// "--from must be 1 or more" (max left open) or "--fps must be from 1 to 240",
// and "--from must be a whole number" for anything else.
CLI::Validator WholeNumber(long long min, long long max = std::numeric_limits<long long>::max());

// Parses argv into app; on --help or --version prints it and sets status 0, on
// bad usage prints the error under the app's name and sets status ExitUsage.
// True when the program should go on.
bool ParseArguments(CLI::App& app, int argc, char** argv, int& status);

}  // namespace quelvane
